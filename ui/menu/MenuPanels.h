// The menu's screens built by code: the main menu, the choice of game mode, the
// single-player screen, and the splash scene's language buttons.
#pragma once

#include <functional>

#include "engine/Object.h"
#include "ui/panels/Panel.h"

class SingleplayerPanel;

namespace MenuPanels {

engine::Object& MainMenu(engine::Object& parent);
engine::Object& ChooseGameMode(engine::Object& parent);
// `bind` receives the new screen's behaviour so the scene can attach the game operations.
Prefab Singleplayer(std::function<void(SingleplayerPanel&)> bind);

// One ChangeLanguage_Button per language ("Language_English", ...); `afterChoice` runs
// after the choice is stored.
void LanguageButtons(engine::Object& parent, const std::function<void()>& afterChoice);

}  // namespace MenuPanels
