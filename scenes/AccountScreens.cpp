#include "scenes/ScreenHooks.h"

#include "ui/account/AccountScreens.h"

namespace {

Panel Entry(PanelKey key, Prefab prefab, bool bar) {
  Panel p;
  p.Name = key;
  p.Prefab = std::move(prefab);
  p.WantsNavigationBar = bar;
  p.WantsBackButton = bar;
  return p;
}

}  // namespace

void AddAccountScreens(MenuScreens& screens) {
  screens.right.push_back(Entry(PanelKey::Panel_Account, AccountScreens::AccountRight, true));
  screens.right.push_back(Entry(PanelKey::Panel_EditInfo, AccountScreens::EditInfoRight, true));
  screens.right.push_back(Entry(PanelKey::Panel_Settings, AccountScreens::SettingsRight, true));
  // The left stack shows these beside the right screens of the same key.
  screens.left.push_back(Entry(PanelKey::Panel_Main, AccountScreens::MainMenuLeft, false));
  screens.left.push_back(Entry(PanelKey::Panel_Account, AccountScreens::AccountLeft, false));
  screens.left.push_back(Entry(PanelKey::Panel_EditInfo, AccountScreens::EditInfoLeft, false));
  screens.left.push_back(Entry(PanelKey::Panel_Settings, AccountScreens::SettingsLeft, false));
  AccountScreens::InfoBar(screens.canvas);
}
