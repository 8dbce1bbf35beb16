/*
 * Checks how panels, the navigation bar and the smart buttons work together. Showing a panel
 * through its controller makes the bar fade in or out, change its title and arm the back button
 * according to that panel's flags. The back button and the info bar find their controller through
 * global UI events rather than pointers, so the controller key has to match on both ends. Fades
 * run on simulated time, so tests check some things right after a call and others once the fades
 * are over. The smart button's modes are also tested alone, without a controller.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "app/events/UIEvents.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/UITweens.h"
#include "ui/panels/NavigationBar.h"
#include "ui/panels/Panel_InfoBar.h"
#include "ui/panels/PanelController.h"
#include "ui/panels/PanelParent.h"
#include "ui/panels/SmartButton.h"

namespace {

using Tundrel::SmartButton;

TEST(PanelTitles, EveryKeyHasItsTitleTerm) {
  // Keys are written as plain numbers, so renumbering an enumerator fails here just as a changed
  // term does.
  const std::pair<int, const char*> table[] = {
      {0, ""},  {1, ""},  {2, "generic_term_account"},  {4, "generic_term_settings"},
      {5, "generic_term_leaderboards"},  {6, "generic_term_play"},  {7, "generic_term_online"},  {8, ""},
      {9, "generic_term_singleplayer"},  {10, "generic_term_rooms"},  {11, "generic_term_matchmaking"},
      {12, "room_title_room"},  {13, ""},  {14, "room_title_room"},  {15, ""},  {16, ""},  {17, ""},  {18, ""},
      {19, ""},  {20, ""},  {21, ""},  {22, "generic_term_support"},  {23, "account_button_edit_info"},
      {24, ""},  {25, "generic_term_games"},  {26, ""},  {-1, ""},
  };
  // The number is streamed into the message so that a failure names its key.
  for (auto [value, term] : table)
    EXPECT_EQ(PanelExtensions::Title(static_cast<PanelKey>(value)), term) << value;
}

// Builds a bar and a controller by hand with two panels, one that wants the bar and one that does
// not. The raw pointers refer to objects held by the canvas.
struct Navigation : uitest::UiTest {
  PanelController* controller = nullptr;
  NavigationBar* bar = nullptr;
  engine::ui::Label* title = nullptr;
  engine::ui::Image* back = nullptr;
  SmartButton* backButton = nullptr;

  Navigation() {
    engine::Object& barObject = canvas->object().CreateChild("NavigationBar");
    auto& barWidget = barObject.AddComponent<engine::ui::Widget>();
    // The bar starts invisible, as it should be until a panel asks for it.
    barWidget.alpha = 0;
    // Each fade takes 0.2 seconds. A title change needs two, out and back in, so 0.4 in all; the
    // tests wait 0.6 to be past it.
    barObject.AddComponent<engine::ui::TweenAlpha>(0.0f, 1.0f).value.duration = 0.2f;
    bar = &barObject.AddComponent<NavigationBar>();
    title = &engine::ui::MakeLabel(barObject, "Title", "");
    auto& titleFade = title->object().AddComponent<engine::ui::TweenAlpha>(0.0f, 1.0f);
    titleFade.value.duration = 0.2f;
    // Puts the title's fade at its visible end, so the first change of title begins by fading out.
    titleFade.value.SetFactor(1.0f);
    engine::ui::Button& button = engine::ui::MakeButton(barObject, "BackButton", "", false,
                                                        engine::ui::ButtonRole::Ghost, "back");
    back = button.object().Find("Icon")->GetComponent<engine::ui::Image>();
    backButton = &button.object().AddComponent<SmartButton>();
    // Has to be the same key as the controller's ID below, since the Back event is matched by key.
    backButton->PanelId = PanelControllerKey::MenuRight;
    bar->TitleLabel = title;
    bar->BackButton = back;

    engine::Object& area = canvas->object().CreateChild("Menu");
    area.AddComponent<engine::ui::Widget>().Stretch();
    controller = &area.AddComponent<PanelController>();
    controller->ID = PanelControllerKey::MenuRight;
    controller->NavigationBar = bar;
    Panel main;
    main.Name = PanelKey::Panel_Main;
    main.Prefab = uitest::ScreenPrefab;
    // Copied from main, so the two differ only in name and the two bar flags.
    Panel settings = main;
    settings.Name = PanelKey::Panel_Settings;
    settings.WantsNavigationBar = true;
    settings.WantsBackButton = true;
    controller->Panels = {main, settings};
  }
};

TEST_F(Navigation, BarTitleAndBackButtonFollowTheTopPanel) {
  controller->ShowPanel(PanelKey::Panel_Main);
  Seconds(0.6);
  EXPECT_FLOAT_EQ(engine::ui::WidgetOf(bar->object())->alpha, 0.0f);
  EXPECT_FLOAT_EQ(back->alpha, 0.0f);
  // Hiding the button is not enough: its usage is cleared as well, so a press on the faded button
  // asks for nothing.
  EXPECT_EQ(backButton->UseAs, SmartButton::Usage::None);

  controller->ShowPanel(PanelKey::Panel_Settings);
  EXPECT_EQ(title->term, "") << "the old title fades out before it changes";
  Seconds(0.6);
  EXPECT_FLOAT_EQ(engine::ui::WidgetOf(bar->object())->alpha, 1.0f);
  EXPECT_EQ(title->term, "generic_term_settings");
  EXPECT_FLOAT_EQ(title->alpha, 1.0f) << "faded back in, and stays";
  EXPECT_FLOAT_EQ(back->alpha, 1.0f);
  EXPECT_EQ(backButton->UseAs, SmartButton::Usage::Back);

  // The back button raises Back for the bar's controller.
  backButton->object().GetComponent<engine::ui::Button>()->Press();
  // The panel changes at once with the press; only the bar needs time to fade, hence the wait
  // after this check.
  EXPECT_EQ(controller->topKey(), PanelKey::Panel_Main);
  Seconds(0.6);
  EXPECT_FLOAT_EQ(engine::ui::WidgetOf(bar->object())->alpha, 0.0f);
  EXPECT_EQ(title->term, "");
  EXPECT_EQ(backButton->UseAs, SmartButton::Usage::None);
}

// The menu's bar: in Arabic the back button sits at the right end and points right, and
// it follows a change of language while the bar stays up.
TEST_F(Navigation, MenuBarBackButtonStartsTheReadingSide) {
  engine::Localization loc;
  loc.AddLanguage({"en", "English", "English", false}, {});
  loc.AddLanguage({"ar", "Arabic", "العربية", true}, {});
  canvas->localization = &loc;
  NavigationBar& menuBar = BuildNavigationBar(canvas->object(), PanelControllerKey::MenuRight);
  // Swaps the hand-built bar for the one the menu really uses; the fixture's bar, title and back
  // members still point to the old one.
  controller->NavigationBar = &menuBar;
  controller->ShowPanel(PanelKey::Panel_Main);
  controller->ShowPanel(PanelKey::Panel_Settings);
  const engine::ui::Widget& barWidget = *engine::ui::WidgetOf(menuBar.object());
  const engine::ui::Widget& button = *engine::ui::WidgetOf(*menuBar.object().Find("BackButton"));
  const engine::ui::Widget& titleWidget = *engine::ui::WidgetOf(*menuBar.object().Find("Title"));
  // English comes twice so that the way back from the mirrored layout is tested too.
  for (const char* language : {"en", "ar", "en"}) {
    SCOPED_TRACE(language);
    const bool rtl = std::string(language) == "ar";
    ASSERT_TRUE(loc.SetCurrentLanguage(language));
    // Gives the layout time to follow the language before the positions are read.
    Frames(2);
    // These locals hide the fixture's members of the same names until the end of the loop body.
    const engine::RectF bar = barWidget.rect(), back = button.rect();
    EXPECT_FLOAT_EQ(bar.x, 600) << "the bar keeps its place";
    // The gap is measured from the side where reading starts: from the left edges in English, from
    // the right edges in Arabic, 12 either way.
    EXPECT_FLOAT_EQ(rtl ? bar.x + bar.w - (back.x + back.w) : back.x - bar.x, 12);
    EXPECT_EQ(menuBar.BackButton->DrawnSprite(), rtl ? "back_rtl" : "back");
    EXPECT_NEAR(titleWidget.rect().x + titleWidget.rect().w / 2, bar.x + bar.w / 2, 0.5f) << "the title stays centred";
  }
  Seconds(0.6);
  EXPECT_FLOAT_EQ(menuBar.BackButton->alpha, 1.0f);
  // loc is local to the test while the canvas outlives it, so the pointer must be cleared before
  // loc is gone.
  canvas->localization = nullptr;
}

TEST_F(Navigation, InfoBarAccountButtonShowsTheAccountPanel) {
  Panel account;
  account.Name = PanelKey::Panel_Account;
  account.Prefab = uitest::ScreenPrefab;
  // Added after the controller was set up, which works because the panel is looked up when it is
  // shown.
  controller->Panels.push_back(account);
  engine::Object& info = canvas->object().CreateChild("InfoBar");
  // The info bar is given no controller; its request can only arrive through the Show event.
  info.AddComponent<Panel_InfoBar>().AccountPressed();
  EXPECT_EQ(controller->topKey(), PanelKey::Panel_Account);
}

struct SmartButtons : uitest::UiTest {
  SmartButton& Make() {
    engine::ui::Button& b = engine::ui::MakeButton(canvas->object(), "Smart", "x");
    return b.object().AddComponent<SmartButton>();
  }
  static void Click(SmartButton& s) { s.object().GetComponent<engine::ui::Button>()->Press(); }
};

TEST_F(SmartButtons, PanelSwitcherAlternatesOnlyWhenInverting) {
  for (bool invert : {true, false}) {
    engine::Object& ours = canvas->object().CreateChild("Ours");
    engine::Object& target = canvas->object().CreateChild("Target");
    // The two objects start in opposite states, and the check in the loop holds them to that after
    // each click.
    target.SetActive(false);
    SmartButton& s = Make();
    s.UseAs = SmartButton::Usage::PanelSwitcher;
    s.OurParentPanel = {&ours};
    s.GoToPanel = {&target};
    s.InvertOnClickAgain = invert;
    std::vector<bool> seen;
    for (int i = 0; i < 3; ++i) {
      Click(s);
      seen.push_back(target.activeSelf());
      EXPECT_NE(target.activeSelf(), ours.activeSelf());
    }
    // Three clicks tell the modes apart: inverting turns the target on, off and on again,
    // otherwise it stays on after the first.
    if (invert)
      EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
    else
      EXPECT_EQ(seen, (std::vector<bool>{true, true, true}));
    ours.Destroy();
    target.Destroy();
    s.object().Destroy();
    // Lets the destroyed objects go before the next round creates others with the same names.
    Frames(1);
  }
}

TEST_F(SmartButtons, BackAndShowPanelRaiseTheirRequests) {
  // The handlers capture this by reference and the events are global, so both have to be
  // unsubscribed before it goes out of scope.
  std::vector<std::string> heard;
  auto t1 = UIEvents::Panels::Back().Subscribe(
      [&](PanelControllerKey k) { heard.push_back("back " + std::to_string(static_cast<int>(k))); });
  auto t2 = UIEvents::Panels::Show().Subscribe([&](PanelKey p, PanelShownCallback cb, PanelControllerKey k) {
    heard.push_back("show " + std::to_string(static_cast<int>(p)) + " " + std::to_string(static_cast<int>(k)) +
                    (cb ? " cb" : ""));
  });
  SmartButton& s = Make();
  s.PanelId = PanelControllerKey::GameSidemenu;
  s.PanelToShow = PanelKey::Panel_Chat;
  Click(s);  // None: nothing
  s.UseAs = SmartButton::Usage::Back;
  Click(s);
  s.UseAs = SmartButton::Usage::ShowPanel;
  Click(s);
  UIEvents::Panels::Back().Unsubscribe(t1);
  UIEvents::Panels::Show().Unsubscribe(t2);
  // Three clicks leave two entries, as the first had no usage set. Both carry controller key 4,
  // the panel key is 16, and the missing " cb" shows that no callback was passed.
  EXPECT_EQ(heard, (std::vector<std::string>{"back 4", "show 16 4"}));
}

// Records what the button calls and in which order. InvokeMethod accepts only "Refresh", while
// StartRoutine accepts any name.
struct Actions : engine::Component, Tundrel::NamedActions {
  std::vector<std::string> calls;
  bool InvokeMethod(const std::string& name) override {
    calls.push_back("call " + name);
    return name == "Refresh";
  }
  bool StartRoutine(const std::string& name) override {
    calls.push_back("routine " + name);
    return true;
  }
};

TEST_F(SmartButtons, MethodInvokerCallsAtTheEndOfTheFrameAndExitQuits) {
  auto& target = canvas->object().CreateChild("Target").AddComponent<Actions>();
  SmartButton& s = Make();
  s.ComponentToUse = &target;
  s.Value = "Refresh";
  s.UseAs = SmartButton::Usage::MethodInvoker;
  Click(s);
  // The call is put off to the end of the frame, so nothing may have been recorded yet.
  EXPECT_TRUE(target.calls.empty());
  Frames(1);
  s.UseAs = SmartButton::Usage::TaskTrigger;
  // No frame runs between this click and the check, so the routine has to start at once, unlike
  // the method call above.
  Click(s);
  EXPECT_EQ(target.calls, (std::vector<std::string>{"call Refresh", "routine Refresh"}));
  EXPECT_FALSE(engine->quitRequested());
  s.UseAs = SmartButton::Usage::Exit;
  Click(s);
  EXPECT_TRUE(engine->quitRequested());
}

}  // namespace
