// The code-built templates of the account, settings and main-menu side screens, and the
// menu's info bar. The scenes place them in their panel stacks.
#pragma once

#include "engine/Object.h"

namespace AccountScreens {

// Left column of the main menu: leaders, the player's card, the daily reward.
engine::Object& MainMenuLeft(engine::Object& parent);
// The account screen (three variants) and its statistics beside it.
engine::Object& AccountRight(engine::Object& parent);
engine::Object& AccountLeft(engine::Object& parent);
// Edit info: the name field on the left, the save button on the right.
engine::Object& EditInfoLeft(engine::Object& parent);
engine::Object& EditInfoRight(engine::Object& parent);
// Settings: theme and volumes on the right, language and support on the left.
engine::Object& SettingsRight(engine::Object& parent);
engine::Object& SettingsLeft(engine::Object& parent);
// The bar over the menu's top-left corner: account, coins, network and settings buttons.
engine::Object& InfoBar(engine::Object& canvas);

}  // namespace AccountScreens
