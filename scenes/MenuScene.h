// The menu scene: the themed canvas with the navigation bar, the right-hand panel stack
// (main menu, game modes, single player) and the dialog layer; and the splash scene's
// language choice.
#pragma once

namespace engine {
class Engine;
}
class SingleplayerPanel;
class SplashSceneLoader;

void BuildMenuScene(engine::Engine& engine);
// Gives the single-player screen its game operations: saved games and the game scene.
void BindSingleplayer(SingleplayerPanel& panel);
// The language buttons inside the splash's LanguageSelectionParent.
void BuildSplashLanguages(engine::Engine& engine, SplashSceneLoader& loader);
