// The three scenes of the game, built by code: "SplashScene", "MenuScene", "GameScene".
#pragma once

namespace engine {
class Engine;
}

void RegisterScenes(engine::Engine& engine);
