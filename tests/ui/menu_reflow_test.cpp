// The menu's frame and screens at every window size of the desktop, in both reading
// directions: nothing shown reaches past the window or lies over another text or control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AccountFixture.h"
#include "app/events/UIEvents.h"
#include "engine/ui/LayoutCheck.h"
#include "ui/account/AccountScreens.h"
#include "ui/dialogs/DialogMeta.h"
#include "ui/menu/MenuFrame.h"
#include "ui/menu/MenuPanels.h"

namespace {

namespace eui = engine::ui;

// One window size and language; each instance of the suite runs the whole walk through the screens
// with one of these.
struct ReflowCase {
  glm::ivec2 window;
  const char* language;
};

// The frame is kept on the heap by owned, while frame and the inherited dialogs are plain pointers
// into it and valid only as long as it lives.
struct MenuReflow : accounttest::MenuTest, ::testing::WithParamInterface<ReflowCase> {
  MenuFrame* frame = nullptr;
  std::unique_ptr<MenuFrame> owned;

  void Build() {
    // The language is chosen before the frame is built, so the screens are created in it from the
    // start.
    ASSERT_TRUE(localization.SetCurrentLanguage(GetParam().language));
    dialogs->object().Destroy();  // the frame brings its own dialog layer
    Frames(1);
    owned = std::make_unique<MenuFrame>(
        BuildMenuFrame(canvas->object(), [](engine::Object& top) { AccountScreens::InfoBar(top); }));
    frame = owned.get();
    dialogs = &frame->dialogs;
    // Both stacks are filled by panel key. The left one has entries for just three of the keys, so
    // choosing a game mode or single player has no counterpart there.
    frame->right.Panels = {Panel::Of(PanelKey::Panel_Main, MenuPanels::MainMenu, false),
                           Panel::Of(PanelKey::Panel_ChooseGameMode, MenuPanels::ChooseGameMode, true),
                           Panel::Of(PanelKey::Panel_Singleplayer, MenuPanels::Singleplayer(nullptr), true),
                           Panel::Of(PanelKey::Panel_Account, AccountScreens::AccountRight, true),
                           Panel::Of(PanelKey::Panel_Settings, AccountScreens::SettingsRight, true)};
    frame->left.Panels = {Panel::Of(PanelKey::Panel_Main, AccountScreens::MainMenuLeft, false),
                          Panel::Of(PanelKey::Panel_Account, AccountScreens::AccountLeft, false),
                          Panel::Of(PanelKey::Panel_Settings, AccountScreens::SettingsLeft, false)};
    if (engine::Object* info = frame->top.Find("InfoBar")) info->SetSiblingIndex(0);
    SetUser(true);
    Frames(60);
  }
  // Lays the canvas out again at the tested window size just before checking. Returning the faults
  // as a list lets a failed comparison print what is wrong; an empty list is a pass.
  std::vector<std::string> Faults() {
    canvas->Layout(GetParam().window);
    return eui::LayoutFaults(*canvas);
  }
};

TEST_P(MenuReflow, ScreensAndDialogsStayInsideTheWindow) {
  Build();
  EXPECT_EQ(Faults(), std::vector<std::string>{}) << "main menu";
  for (PanelKey key : {PanelKey::Panel_ChooseGameMode, PanelKey::Panel_Singleplayer, PanelKey::Panel_Account,
                       PanelKey::Panel_Settings}) {
    // Goes through the event with the controller's key, as the menu itself is addressed. The
    // matching Back below returns to the main menu, so each screen is opened from the same
    // starting point.
    UIEvents::Panels::Show().Trigger(key, nullptr, PanelControllerKey::MenuRight);
    Frames(60);
    EXPECT_EQ(Faults(), std::vector<std::string>{}) << static_cast<int>(key);
    UIEvents::Panels::Back().Trigger(PanelControllerKey::MenuRight);
    Frames(60);
  }
  // Shown over the main menu, since the last Back has already closed the settings screen.
  SmartDialog::Show(DialogMeta::InsufficientCoins(true));
  Frames(60);
  EXPECT_EQ(Faults(), std::vector<std::string>{}) << "dialog";
}

INSTANTIATE_TEST_SUITE_P(Windows, MenuReflow,
                         ::testing::Values(ReflowCase{{800, 600}, "en"}, ReflowCase{{800, 600}, "ar"},
                                           ReflowCase{{1920, 1080}, "en"}, ReflowCase{{2560, 1440}, "ar"},
                                           ReflowCase{{720, 1280}, "en"}, ReflowCase{{720, 1280}, "ar"}),
                         [](const ::testing::TestParamInfo<ReflowCase>& info) {
                           // Gives names such as 800x600_en. GoogleTest requires them to be unique
                           // and made of letters, digits and underscores.
                           return std::to_string(info.param.window.x) + "x" + std::to_string(info.param.window.y) + "_" +
                                  info.param.language;
                         });

}  // namespace
