/*
 * Appends the account, edit-info and settings screens to the right stack and their companions to
 * the left stack, where the main menu also gets a left screen. It then has the info bar built
 * straight onto the top bar object.
 */
#include "scenes/ScreenHooks.h"

#include "ui/account/AccountScreens.h"

void AddAccountScreens(MenuScreens& screens) {
  screens.right.push_back(Panel::Of(PanelKey::Panel_Account, AccountScreens::AccountRight, true));
  screens.right.push_back(Panel::Of(PanelKey::Panel_EditInfo, AccountScreens::EditInfoRight, true));
  screens.right.push_back(Panel::Of(PanelKey::Panel_Settings, AccountScreens::SettingsRight, true));
  // The left stack shows these beside the right screens of the same key.
  screens.left.push_back(Panel::Of(PanelKey::Panel_Main, AccountScreens::MainMenuLeft, false));
  screens.left.push_back(Panel::Of(PanelKey::Panel_Account, AccountScreens::AccountLeft, false));
  screens.left.push_back(Panel::Of(PanelKey::Panel_EditInfo, AccountScreens::EditInfoLeft, false));
  screens.left.push_back(Panel::Of(PanelKey::Panel_Settings, AccountScreens::SettingsLeft, false));
  AccountScreens::InfoBar(screens.topBar);
}
