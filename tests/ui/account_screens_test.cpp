/*
 * Builds the account screens (main menu, info bar, account, edit info, settings) on the fixture's
 * canvas, changes the user, stored data, theme, language or network state, then reads back labels,
 * active flags, positions and dialogs. User changes are expected to show at once, while a stored
 * leaderboard needs a frame step before the panels see it. Network state reaches a panel through a
 * replaceable function returning a raw pointer, so the state object has to live in the test for as
 * long as the panel may ask. Dialogs are read from the top of the stack after a run of frames.
 * Support mail text and error terms are checked through static functions, without a screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "AccountFixture.h"
#include "app/events/UIEvents.h"
#include "engine/Platform.h"
#include "engine/ui/Slider.h"
#include "net/records/LeaderboardData.h"
#include "theme/ThemeCanvasStyle.h"
#include "ui/account/AccountPanel_Right.h"
#include "ui/account/AccountScreens.h"
#include "ui/account/EditInfoPanel.h"
#include "ui/account/MainMenu_Left.h"
#include "ui/account/SoundSlider.h"
#include "ui/account/SupportPanel.h"
#include "ui/account/ThemeButton.h"
#include "ui/bindings/DialogBinding.h"
#include "ui/dialogs/FlatButton.h"

namespace {

using accounttest::MenuTest;
namespace eui = engine::ui;

struct Screens : MenuTest {
  template <class T>
  T* Find(engine::Object& root, const std::string& name) {
    // A missing object gives null here, so tests that check the result fail cleanly. Those that
    // write *Find<T>(...) rely on the name being present in the built screen.
    engine::Object* o = Deep(root, name);
    return o ? o->GetComponent<T>() : nullptr;
  }
  void Leaders(std::vector<std::string> names) {
    QXNetwork::LeaderboardData board;
    // The entries differ only in their name, so the order of the vector decides the places: the
    // first name is expected in the highest row and the second in the runner's row.
    for (auto& n : names) board.global.entries.push_back({n, 1500, 0, 1});
    data().leaderboards(board);
    // The stored-value event comes at the end of a frame; without this step the labels would still
    // show the previous board.
    Frames();
  }
  std::string DialogTitle() const {
    SmartDialog* d = TopDialog();
    // With no dialog open this gives an empty title, so a comparison with an expected title fails
    // as a normal expectation instead of dereferencing null.
    return d ? d->meta.title : std::string();
  }
};

TEST_F(Screens, LeaderNamesFollowTheStoredBoard) {
  engine::Object& root = AccountScreens::MainMenuLeft(canvas->object());
  MainMenu_Left& panel = *root.GetComponent<MainMenu_Left>();
  ASSERT_TRUE(panel.HighestPlayerName && panel.RunnerPlayerName);
  // A leftover text shows that Refresh really clears the name when the board has no entries,
  // rather than just leaving an already empty label alone.
  panel.HighestPlayerName->SetText("stale");
  panel.Refresh();
  EXPECT_EQ(panel.HighestPlayerName->text, "");
  EXPECT_EQ(panel.RunnerPlayerName->text, "");
  // An empty place shows a dash instead of a blank row.
  EXPECT_TRUE(panel.HighestEmptyMark->activeSelf());
  EXPECT_TRUE(panel.RunnerEmptyMark->activeSelf());
  // One entry fills the first place alone: its dash goes away while the runner's row keeps its
  // own.
  Leaders({"Ana"});
  EXPECT_EQ(panel.HighestPlayerName->text, "Ana");
  EXPECT_EQ(panel.RunnerPlayerName->text, "");
  EXPECT_FALSE(panel.HighestEmptyMark->activeSelf());
  EXPECT_TRUE(panel.RunnerEmptyMark->activeSelf());
  Leaders({"Ana", "Bo", "Cy"});
  EXPECT_EQ(panel.RunnerPlayerName->text, "Bo");
  root.SetActive(false);  // hidden: no longer listening
  Leaders({"Dee", "Eve"});
  EXPECT_EQ(panel.HighestPlayerName->text, "Ana");
}

TEST_F(Screens, ClaimingWithoutAConnectionShowsTheNetworkStatus) {
  engine::Object& root = AccountScreens::MainMenuLeft(canvas->object());
  MainMenu_Left& panel = *root.GetComponent<MainMenu_Left>();
  auto cooldown = Cooldown();
  // The lambda hands out the raw pointer of the local cooldown object, which therefore has to stay
  // alive until the last frame of the test.
  panel.networkState = [&] { return cooldown.get(); };
  panel.ClaimRewardPressed();
  Frames(30);
  ASSERT_NE(TopDialog(), nullptr);
  EXPECT_EQ(TopDialog()->meta.title, localization.Get("dialog_title_network_status"));
  // The description is the cooldown state's own text, passed on to the dialog, while the title
  // comes from the localization table.
  EXPECT_EQ(TopDialog()->meta.description, "no route");
}

TEST_F(Screens, AccountBadgeShowsForGhostsAndGuestsAndFollowsAtOnce) {
  engine::Object& bar = AccountScreens::InfoBar(canvas->object());
  Frames();
  engine::Object* alert = Deep(bar, "Alert");
  ASSERT_NE(alert, nullptr);
  EXPECT_TRUE(alert->activeSelf());  // ghost
  // The argument says whether the user is a guest: false gives a registered account, for which the
  // mark is hidden, and true gives a guest, who sees it like a ghost does.
  SetUser(false);
  EXPECT_FALSE(alert->activeSelf());
  SetUser(true);
  EXPECT_TRUE(alert->activeSelf());
  SetUser(false);
  // The expectation follows the logout without a frame step, so the badge has to react inside the
  // call. A Frames() here would let a late update pass.
  users().Logout();
  EXPECT_TRUE(alert->activeSelf());
}

// The bar stays where it is; in Arabic its parts and the parts of its account button and
// coins read from the right, and English keeps the left-to-right order.
TEST_F(Screens, InfoBarReadsFromTheRightInArabic) {
  engine::Object& bar = AccountScreens::InfoBar(canvas->object());
  SetUser(true);
  // Gives the horizontal middle of a part, so parts of different widths can be compared. A path
  // that is not found records a failure and yields 0, which lets the remaining checks run.
  auto centre = [&](const std::string& path) {
    engine::Object* o = bar.Find(path);
    EXPECT_NE(o, nullptr) << path;
    eui::Widget* w = o ? eui::WidgetOf(*o) : nullptr;
    return w ? w->rect().x + w->rect().w / 2 : 0.0f;
  };
  // English comes a second time to show that the mirrored layout is undone again on the same bar,
  // not just that a fresh bar starts out left to right.
  for (const char* language : {"en", "ar", "en"}) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(localization.SetCurrentLanguage(language));
    Frames();
    const bool rtl = std::string(language) == "ar";
    // Along the bar in reading order: each next part is further from the reading start.
    const std::vector<float> order = {centre("AccountButton"), centre("Coins"), centre("NetworkButton"),
                                      centre("SettingsButton")};
    // Comparing the result of "less than" with rtl covers both directions in one check: in Arabic
    // each part must lie left of the one before it, in English it must not.
    for (std::size_t i = 1; i < order.size(); ++i)
      EXPECT_EQ(order[i] < order[i - 1], rtl) << "part " << i;
    EXPECT_EQ(centre("AccountButton/Username") < centre("AccountButton/RankIcon"), rtl);
    EXPECT_EQ(centre("Coins/Amount") < centre("Coins/Icon"), rtl);
    EXPECT_EQ(centre("Coins/MoreCoinsButton") < centre("Coins/Amount"), rtl);
    // The alert mark stays on the rank icon's outer corner.
    EXPECT_LT(std::abs(centre("AccountButton/Alert") - centre("AccountButton/RankIcon")), 30.0f);
    const eui::Widget& barWidget = *eui::WidgetOf(bar);
    EXPECT_FLOAT_EQ(barWidget.rect().x, 20) << "above the left column in both languages";
    EXPECT_EQ(bar.Find("AccountButton/Username")->GetComponent<eui::Label>()->EffectiveAlign(),
              rtl ? eui::HAlign::Right : eui::HAlign::Left)
        << "the name starts next to the rank";
  }
}

// Every amount the short form can give (profiles hold 32-bit coins) stays between the coin
// and the "+", in both themes and both languages; amounts that fit keep the full size.
// The settings gear is a light glyph: on each theme's bar it must stand out (contrast of at
// least 3:1, as for any icon), and follow a theme chosen while the bar is shown.
TEST_F(Screens, SettingsGearStandsOutOnTheBarInEveryTheme) {
  canvas->object().AddComponent<ThemeCanvasStyle>();
  engine::Object& bar = AccountScreens::InfoBar(canvas->object());
  // Relative luminance as defined for web contrast: each sRGB channel is made linear, then
  // weighted by how bright it looks. The weights add up to 1, so white gives 1 and black gives 0.
  auto luminance = [](engine::Color c) {
    auto channel = [](std::uint8_t v) {
      const double s = v / 255.0;
      // Dark channels use the straight part of the curve: a byte of 10 is 0.0392 and takes it,
      // while 11 is 0.0431 and goes through the power.
      return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
  };
  // One bar goes through all the themes, and the return to the first shows that colours are
  // replaced both ways while it is shown.
  for (const char* theme : {"modern", "classic", "modern"}) {
    SCOPED_TRACE(theme);
    themes->currentThemeId(theme);
    Frames(2);
    const double gear = luminance(bar.Find("SettingsButton/Icon")->GetComponent<eui::Image>()->Tint());
    const double back = luminance(bar.GetComponent<eui::Panel>()->FillColor());
    // Taking the larger value as numerator makes the ratio independent of which colour is lighter.
    // The 0.05 keeps a black background from dividing by zero: white on black gives 1.05 / 0.05 =
    // 21, equal colours give 1.
    EXPECT_GE((std::max(gear, back) + 0.05) / (std::min(gear, back) + 0.05), 3.0);
  }
}

TEST_F(Screens, CoinsAmountFitsBetweenTheCoinAndThePlus) {
  canvas->object().AddComponent<ThemeCanvasStyle>();
  engine::Object& bar = AccountScreens::InfoBar(canvas->object());
  // A coin count, the text expected for it, and whether that text still fits at the label's full
  // font size.
  struct Case {
    std::int32_t coins;
    const char* shown;
    bool fullSize;
  };
  // Below 10000 the digits stay as they are; from there on thousands are shown with one rounded
  // decimal, and a zero decimal is dropped. So 12345 is 12.3k, 99999 rounds to 100.0 and reads
  // 100k, and 999999 reads 1000k because there is no larger unit. The lowest 32-bit value is below
  // the limit and keeps all its digits; it is written as a subtraction because 2147483648 does not
  // fit an int.
  const Case cases[] = {
      {0, "0", true},           {999, "999", true},          {9999, "9999", true},
      {10000, "10k", true},     {12345, "12.3k", true},      {99999, "100k", true},
      {999949, "999.9k", false}, {999999, "1000k", false},  {1234567, "1234.6k", false},
      {2147483647, "2147483.6k", false}, {-2147483647 - 1, "-2147483648", false},
  };
  // Looks the widget up at each call, so the rectangle read from it belongs to the current theme,
  // language and amount.
  auto widget = [&](const std::string& path) -> const eui::Widget& { return *eui::WidgetOf(*bar.Find(path)); };
  const eui::Label& amount = *bar.Find("Coins/Amount")->GetComponent<eui::Label>();
  // The same label goes through all 44 combinations. Each round ends with a shrunk amount and the
  // next begins with "0" at full size, so the font also has to grow back.
  for (const char* theme : {"modern", "classic"})
    for (const char* language : {"en", "ar"}) {
      themes->currentThemeId(theme);
      ASSERT_TRUE(localization.SetCurrentLanguage(language));
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(theme) + " " + language + " " + c.shown);
        User user("token-1");
        user.account.username = "Marta";
        user.profile.coins = c.coins;
        users().SetUser(user);
        Frames(2);
        // Stops the test on a wrong text, because the measurements below would then say nothing
        // about the intended amount.
        ASSERT_EQ(amount.text, c.shown);
        const engine::RectF icon = widget("Coins/Icon").rect(), plus = widget("Coins/MoreCoinsButton").rect();
        const engine::RectF room = amount.rect();
        // The text is drawn centred in the label: it must fit the label, and the label
        // must lie between the coin and the button, whichever side each is on.
        EXPECT_LE(amount.PreferredWidth(), room.w);
        // Ordering the two by their left edge gives the free space between them, whether the coin
        // is on the left (English) or on the right (Arabic).
        const engine::RectF& first = icon.x < plus.x ? icon : plus;
        const engine::RectF& second = icon.x < plus.x ? plus : icon;
        EXPECT_GE(room.x, first.x + first.w);
        EXPECT_LE(room.x + room.w, second.x);
        // The label is expected at exactly 28 when the text fits and at another size when it does
        // not; the actual size is printed on failure.
        EXPECT_EQ(amount.EffectiveFontSize() == 28.0f, c.fullSize) << amount.EffectiveFontSize();
        EXPECT_GT(amount.EffectiveFontSize(), 10.0f) << "still readable";
      }
    }
}

// The cards under the bar read the same way: in Arabic the icon of each line is on the
// right and what follows it sits to its left.
TEST_F(Screens, CardsReadFromTheRightInArabic) {
  SetUser(true);
  // Each screen gets its own root, so the paths in the table are resolved within one screen and
  // the three layouts do not share a parent.
  engine::Object& left = AccountScreens::MainMenuLeft(Root("Left"));
  engine::Object& right = AccountScreens::AccountRight(Root("Right"));
  engine::Object& stats = AccountScreens::AccountLeft(Root("Stats"));
  // Two parts of one card: in English "then" must not lie left of "first", in Arabic it must.
  struct Pair {
    engine::Object* root;
    const char* first;  // in reading order
    const char* then;
  };
  const Pair pairs[] = {{&left, "ProfileCard/RankBadge", "ProfileCard/Username"},
                        {&left, "ProfileCard/RatingCaption", "ProfileCard/Rating"},
                        {&left, "Leaders/Leader1/Medal", "Leaders/Leader1/HighestPlayerName"},
                        {&left, "DailyReward/Coin", "DailyReward/RewardTotal"},
                        {&right, "CoinsCard/Coin", "CoinsCard/Coins"},
                        {&right, "CoinsCard/Coins", "CoinsCard/MoreCoinsButton"},
                        {&stats, "OnlineStats/Ranked/Caption", "OnlineStats/Ranked/Wins"},
                        {&stats, "OnlineStats/Ranked/Wins", "OnlineStats/Ranked/Loses"}};
  auto centre = [](engine::Object& root, const std::string& path) {
    engine::Object* o = root.Find(path);
    EXPECT_NE(o, nullptr) << path;
    eui::Widget* w = o ? eui::WidgetOf(*o) : nullptr;
    return w ? w->rect().x + w->rect().w / 2 : 0.0f;
  };
  for (const char* language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(localization.SetCurrentLanguage(language));
    Frames();
    const bool rtl = std::string(language) == "ar";
    for (const Pair& p : pairs)
      EXPECT_EQ(centre(*p.root, p.then) < centre(*p.root, p.first), rtl) << p.first << " / " << p.then;
    // Numbers keep their digits but sit at the mirrored edge of their place.
    EXPECT_EQ(left.Find("ProfileCard/Rating")->GetComponent<eui::Label>()->EffectiveAlign(),
              rtl ? eui::HAlign::Left : eui::HAlign::Right);
  }
}

TEST_F(Screens, AccountScreenShowsTheVariantOfTheUser) {
  engine::Object& root = AccountScreens::AccountRight(canvas->object());
  AccountPanel_Right& panel = *root.GetComponent<AccountPanel_Right>();
  // Joins the names of all the active panels, so the comparison also catches two variants shown
  // together ("ghostguest") and none shown (empty).
  auto shown = [&] {
    std::string s;
    for (auto [o, n] : {std::pair{panel.GhostPanel, "ghost"}, {panel.GuestPanel, "guest"},
                        {panel.RegisteredUserPanel, "registered"}})
      if (o->activeSelf()) s += n;
    return s;
  };
  EXPECT_EQ(shown(), "ghost");
  SetUser(true);
  EXPECT_EQ(shown(), "guest");
  SetUser(false);
  EXPECT_EQ(shown(), "registered");
  // The logout happens while the screen is inactive, so the right variant at the end has to come
  // from showing it again and not from a user event.
  root.SetActive(false);
  users().Logout();
  root.SetActive(true);  // refreshed when shown again
  EXPECT_EQ(shown(), "ghost");
}

TEST_F(Screens, LogoutAsksFirstAndYesLogsOut) {
  SetUser(true);
  engine::Object& root = AccountScreens::AccountRight(canvas->object());
  root.GetComponent<AccountPanel_Right>()->Logout();
  Frames(30);
  SmartDialog* d = TopDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->meta.title, localization.Get("generic_term_logout"));
  EXPECT_EQ(d->meta.description, localization.Get("account_message_logout"));
  ASSERT_EQ(d->meta.buttons.size(), 2u);
  EXPECT_EQ(d->meta.buttons[0].title, localization.Get("generic_term_cancel"));
  // Opening the dialog must not log out by itself: the user is still the guest until a button is
  // chosen.
  EXPECT_FALSE(users().currentUser()->isGhost());
  // The number is an index into meta.buttons. Index 0 was checked to be cancel, so 1 is the
  // confirming button.
  d->Dismiss(1);
  EXPECT_TRUE(users().currentUser()->isGhost());
}

TEST_F(Screens, RetryGoesOnOnlyFromTheCooldown) {
  engine::Object& root = AccountScreens::AccountRight(canvas->object());
  AccountPanel_Right& panel = *root.GetComponent<AccountPanel_Right>();
  auto online = Online();
  NetworkState::Base* current = online.get();
  // Captures the pointer variable by reference, so assigning to current later changes what the
  // panel sees without replacing the function.
  panel.networkState = [&current] { return current; };
  panel.Retry();
  EXPECT_TRUE(container.transitions.empty());
  auto cooldown = Cooldown();
  current = cooldown.get();
  panel.Retry();
  // Comparing the whole list shows that the second press made exactly one transition and the
  // first, while online, left none behind.
  EXPECT_EQ(container.transitions, std::vector<std::string>{"NetworkState.Offline"});
}

TEST_F(Screens, EditInfoStartsWithTheNameAndRefusesToSaveOffline) {
  // The user is set before the screens are built, because the input is expected to start with this
  // name.
  SetUser(true, "Marta");
  engine::Object& left = AccountScreens::EditInfoLeft(canvas->object());
  engine::Object& right = AccountScreens::EditInfoRight(canvas->object());
  EditInfoPanel_Left& panel = *left.GetComponent<EditInfoPanel_Left>();
  auto offline = Offline();
  panel.networkState = [&] { return offline.get(); };
  Frames();
  EXPECT_EQ(panel.usernameInput->text(), "Marta");
  EXPECT_FALSE(panel.errorLabel->object().activeSelf());
  int pending = 0;
  // The event is reached through a static function and is not tied to this test, while the handler
  // refers to a local counter.
  auto token = UIEvents::EditInfo::ChangesPending().Subscribe([&](bool) { ++pending; });
  // The button is on the right screen and the name field on the left one, where the offline state
  // was put in, so both have to exist for the press to lead to the dialog.
  Find<eui::Button>(right, "SaveButton")->Press();
  Frames(30);
  // Unsubscribes before the counter goes out of scope; a handler left behind would write to a dead
  // variable at the next trigger.
  UIEvents::EditInfo::ChangesPending().Unsubscribe(token);
  EXPECT_EQ(DialogTitle(), localization.Get("dialog_title_no_internet"));
  EXPECT_EQ(pending, 0);  // nothing sent
}

TEST_F(Screens, SaveButtonHidesWhileChangesArePending) {
  engine::Object& right = AccountScreens::EditInfoRight(canvas->object());
  engine::Object* save = Deep(right, "SaveButton");
  // The handler runs inside Trigger, so the button's flag can be read on the next line without a
  // frame step.
  UIEvents::EditInfo::ChangesPending().Trigger(true);
  EXPECT_FALSE(save->activeSelf());
  UIEvents::EditInfo::ChangesPending().Trigger(false);
  EXPECT_TRUE(save->activeSelf());
}

TEST_F(Screens, EditInfoErrorTerms) {
  using C = ChannelError::Code;
  // Codes with a message of their own map to their term. Room_NotFound is a named code without one
  // here, and 999 lies outside the listed codes; both must fall back to the unknown-error term.
  for (auto [code, term] : {std::pair{C::BackendDomain, "channel_error_backend_domain"},
                            {C::Timeout, "channel_error_timeout"},
                            {C::Global_InvalidUsername, "channel_error_global_invalid_username"},
                            {C::Room_NotFound, "generic_message_unknown_error"},
                            {static_cast<C>(999), "generic_message_unknown_error"}})
    EXPECT_EQ(EditInfoPanel_Left::ErrorTerm(code), term);
}

TEST_F(Screens, OnlyMovingTheEffectsSliderClicks) {
  Settings s = data().settings();
  s.musicVolume = 0.2f;
  // The two volumes differ, so sliders bound to each other's setting would show up in the values
  // read below.
  s.sfxVolume = 0.6f;
  data().settings(s);
  engine::Object& root = AccountScreens::SettingsRight(canvas->object());
  std::vector<engine::SoundId> clicks;
  for (const char* name : {"MusicSlider", "SoundSlider"}) {
    SoundSlider* slider = Find<SoundSlider>(root, name);
    ASSERT_NE(slider, nullptr);
    // Replaces the sound output on both sliders, so a click from the music slider would be
    // recorded as well.
    slider->play = [&clicks](engine::SoundId id) { clicks.push_back(id); };
  }
  eui::Slider& music = *Find<eui::Slider>(root, "MusicSlider");
  eui::Slider& sfx = *Find<eui::Slider>(root, "SoundSlider");
  // Showing the screen places both sliders without a sound.
  root.SetActive(false);
  root.SetActive(true);
  EXPECT_FLOAT_EQ(music.value(), 0.2f);
  EXPECT_FLOAT_EQ(sfx.value(), 0.6f);
  EXPECT_TRUE(clicks.empty());
  music.SetValue(0.9f);
  EXPECT_TRUE(clicks.empty());
  // Two separate moves must give two clicks, one for each change of value.
  sfx.SetValue(0.3f);
  sfx.SetValue(0.4f);
  EXPECT_EQ(clicks.size(), 2u);
  // Read back from the store, not from the sliders, to show that moving a slider saves its value.
  const Settings stored = data().settings();
  EXPECT_FLOAT_EQ(stored.musicVolume, 0.9f);
  EXPECT_FLOAT_EQ(stored.sfxVolume, 0.4f);
  EXPECT_EQ(stored.themeId, s.themeId);  // the other fields kept
}

TEST_F(Screens, ThemeButtonsShowWhichThemeIsSelected) {
  engine::Object& root = AccountScreens::SettingsRight(canvas->object());
  ThemeButton& modern = *Find<ThemeButton>(root, "ThemeModern");
  ThemeButton& classic = *Find<ThemeButton>(root, "ThemeClassic");
  EXPECT_EQ(modern.themeId, "modern");
  EXPECT_EQ(classic.themeId, "classic");
  themes->currentThemeId("modern");
  EXPECT_TRUE(modern.selected());
  // The button of the selected theme cannot be pressed again; it becomes usable once another theme
  // is chosen.
  EXPECT_FALSE(modern.button->interactable);
  // Compares the localization key and not the translated text, so the result does not depend on
  // the current language.
  EXPECT_EQ(modern.descriptionLabel->term, "generic_term_selected");
  EXPECT_EQ(classic.descriptionLabel->term, "generic_term_available");
  // A press changes the shared theme, and both buttons must follow it: the pressed one becomes
  // selected and the other becomes available.
  classic.button->Press();
  EXPECT_EQ(themes->currentThemeId(), "classic");
  EXPECT_TRUE(classic.selected());
  EXPECT_FALSE(modern.selected());
  EXPECT_TRUE(modern.button->interactable);
}

TEST_F(Screens, PressedLookNeverMovesTwiceTheSameWay) {
  engine::Object& o = Root("Button");
  eui::Widget& target = eui::MakeContainer(o, "Target");
  target.Place({0, 0}, {0, 0}, {10, 20}, {50, 50});
  Button_Fix& fix = o.AddComponent<Button_Fix>();
  fix.Target = &target;
  fix.Offset = 4;
  auto y = [&] { return target.anchoredPosition().y; };
  fix.OnPress();
  fix.OnPress();
  // The second press adds nothing: 20 + 4 = 24, not 28.
  EXPECT_EQ(y(), 24);
  // Dragging off takes the shift back and ends the hold. If the hold stayed, the release that
  // follows would subtract again and end at 16.
  fix.OnDragOut();
  EXPECT_EQ(y(), 20);
  fix.OnRelease();  // not held: stays
  EXPECT_EQ(y(), 20);
  // Dragging back in counts as a press, so the shift returns and the next release has something to
  // undo.
  fix.OnDragIn();
  EXPECT_EQ(y(), 24);
  EXPECT_TRUE(fix._isHoldingDown);
  fix.OnRelease();
  EXPECT_EQ(y(), 20);
  EXPECT_FALSE(fix._isHoldingDown);
}

TEST_F(Screens, SupportMailCarriesTheDeviceLinesAndIsEncoded) {
  const std::string body = SupportPanel::MailBody("1.2.3", "u-42", "Pixel 9", "Linux 6.1");
  std::vector<std::string> lines;
  std::istringstream in(body);
  // getline splits at line feeds and drops them. A single line feed at the very end of the body
  // would not add an entry to the list.
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // The first line, eleven line ends (ten empty lines), then the fixed block.
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[0], "Please Enter your message here:");
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(lines[i], "") << i;
  std::string dashes44;
  // In UTF-8 this dash takes three bytes, so it is appended as a string 44 times, giving 132
  // bytes, and cannot be built from a count and a single char.
  for (int i = 0; i < 44; ++i) dashes44 += "\u2013";
  EXPECT_EQ(lines[11], dashes44);
  EXPECT_EQ(lines[12], "Please Do Not Modify This");
  EXPECT_EQ(lines[13], "");
  EXPECT_EQ(lines[14], "Version: 1.2.3");
  EXPECT_EQ(lines[15], "User: u-42");
  EXPECT_EQ(lines[16], "Model: Pixel 9");
  EXPECT_EQ(lines[17], "OS: Linux 6.1");
  // The closing row is one dash longer than the opening one: 45 instead of 44.
  EXPECT_EQ(lines[18], dashes44 + "\u2013");
  const std::string link = SupportPanel::MailLink("help@vesk.example", "a b&c=d\n");
  // Spaces become %20, and "&" and "=" inside the body are escaped; left as they are, they would
  // be read as the start of another field of the link. The line feed becomes %0A.
  EXPECT_EQ(link, "mailto:help%40vesk.example?subject=Vesk%20Support&body=a%20b%26c%3Dd%0A");
}

TEST_F(Screens, MoreCoinsWithoutAVideoShowsTheGreyedButton) {
  DialogBinding& binding = Root("More").AddComponent<DialogBinding>();
  binding.OnClick();
  Frames(30);
  SmartDialog* d = TopDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->meta.title, localization.Get("dialog_title_insufficient_coins"));
  ASSERT_EQ(d->meta.buttons.size(), 2u);
  // The video button stays in its place but is disabled, and its title gives the reason, so the
  // dialog still has two buttons.
  EXPECT_TRUE(d->meta.buttons[1].disabled);
  EXPECT_EQ(d->meta.buttons[1].title, localization.Get("generic_term_video_ads_unavailable"));
}

}  // namespace
