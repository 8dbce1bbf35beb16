/*
 * Tests the panel beside the board: its button groups, piece counts, turn marker, alerts, opponent
 * card and layout. A test puts the panel into a kind of game through Config, then raises UIEvents
 * or presses buttons, and reads the outcome from the object tree, the recorded game calls, the
 * recorded clock starts and the analytics file. Actions that need an answer pass through a
 * confirmation state, in which the game is asked nothing until "yes" is pressed. Config comes
 * before the events because it resets the counts, and positions are read after a layout.
 */
#include <gtest/gtest.h>

#include "app/events/UIEvents.h"
#include "board/GameSceneCamera.h"
#include "board/panels/GameSidepanel.h"
#include "engine/ui/LayoutCheck.h"
#include "panels_fixture.h"
#include "rules/GameState.h"

namespace {

using Menu = GameSidepanel::Menu;

// PanelsTest comes first among the bases so that the canvas and the recording game exist before
// the panel is built on them.
struct SidepanelTest : panelstest::PanelsTest, ::testing::Test {
  explicit SidepanelTest(const char* language = "en") : PanelsTest(language) {
    engine::Object& object = BuildGameSidepanel(root(), &game);
    panel = object.GetComponent<GameSidepanel>();
    // The panel borrows this clock. As a member of the fixture the clock is destroyed before the
    // base tears down the engine, so the panel must not start it during teardown.
    panel->timer = &timer;
    // A lookup with two outcomes split at 1200 keeps the tests independent of the real rank
    // bounds: a rating of 1500 gives "rank_3".
    panel->rankIcon = [](int rating) { return rating >= 1200 ? std::string("rank_3") : std::string("rank_1"); };
    Frame();
  }
  // The limit is narrowed to uint16_t, so pass 0 to 65535. The frame lets the new state settle
  // before a test reads it. Calling this again on the same panel starts another game.
  void Configure(eGameType type, int timeLimit = 0) {
    panel->Config(GameState(ZKGameMode{type, eColor_White, static_cast<uint16_t>(timeLimit)}));
    Frame();
  }
  // A null object counts as not shown.
  bool Shown(const engine::Object* o) const { return o && o->activeInHierarchy(); }
  // An empty group gives false, so a group that was not filled cannot pass for a visible one.
  // False means that at least one button is hidden, not that all are; use NoneShown for that.
  bool AllShown(const std::vector<engine::Object*>& group) const {
    for (auto* o : group)
      if (!Shown(o)) return false;
    return !group.empty();
  }
  // True for an empty group, unlike AllShown.
  bool NoneShown(const std::vector<engine::Object*>& group) const {
    for (auto* o : group)
      if (Shown(o)) return false;
    return true;
  }
  // Position in the group matters to the callers: 0 in SinglePlayerButtons is undo, and in
  // ConfirmationButtons 1 is yes and 2 is cancel. A missing index throws from at() instead of
  // reading past the end.
  engine::ui::Button& ButtonOf(const std::vector<engine::Object*>& group, std::size_t i) {
    return *group.at(i)->GetComponent<engine::ui::Button>();
  }

  GameSidepanel* panel = nullptr;
  panelstest::RecordingTimer timer;
};

// Each kind of game shows its own buttons and only those.
struct MenuCase {
  eGameType type;
  Menu menu;
};
class SidepanelMenus : public SidepanelTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(SidepanelMenus, ShowOnlyTheGroupOfTheGameKind) {
  Configure(GetParam().type);
  // `menu` is the group that belongs to the kind of game and shownMenu() is the one on screen.
  // They agree here because no question is open.
  EXPECT_EQ(panel->menu, GetParam().menu);
  EXPECT_EQ(panel->shownMenu(), GetParam().menu);
  EXPECT_EQ(AllShown(panel->SinglePlayerButtons), GetParam().menu == Menu::Local);
  EXPECT_EQ(AllShown(panel->OnlineButtons), GetParam().menu == Menu::Online);
  EXPECT_EQ(AllShown(panel->SpectatorButtons), GetParam().menu == Menu::Spectator);
  EXPECT_TRUE(NoneShown(panel->ConfirmationButtons));
  EXPECT_TRUE(Shown(&panel->OpponentButton->object()));
  // A false AllShown still allows some buttons to be visible, so the groups of the other kinds are
  // checked again with NoneShown.
  if (GetParam().menu != Menu::Local) {
    EXPECT_TRUE(NoneShown(panel->SinglePlayerButtons));
  }
  if (GetParam().menu != Menu::Online) {
    EXPECT_TRUE(NoneShown(panel->OnlineButtons));
  }
  if (GetParam().menu != Menu::Spectator) {
    EXPECT_TRUE(NoneShown(panel->SpectatorButtons));
  }
}

// Single0, Single4 and Local share one group, so three of these five rows expect Menu::Local.
INSTANTIATE_TEST_SUITE_P(GameKinds, SidepanelMenus,
                         ::testing::Values(MenuCase{eGameType_Single0, Menu::Local},
                                           MenuCase{eGameType_Single4, Menu::Local},
                                           MenuCase{eGameType_Local, Menu::Local},
                                           MenuCase{eGameType_Online, Menu::Online},
                                           MenuCase{eGameType_Spectate, Menu::Spectator}));

// The actions that end or change the game ask first; only "yes" runs them.
struct ConfirmCase {
  eGameType type;
  const char* button;    // pressed in the game's own group
  const char* term;      // the question's term
  const char* call;      // what the game is asked
  const char* analytic;  // "" when none is recorded
};
class SidepanelConfirmations : public SidepanelTest, public ::testing::WithParamInterface<ConfirmCase> {
 protected:
  // Searches by path because ExitButton occurs in more than one group, and the group name picks
  // the right one. A failed ASSERT returns from this helper only; the calling test goes on.
  void PressAction() {
    engine::Object* button = panel->object().Find(std::string("Buttons/") + GroupName() + "/" + GetParam().button);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->GetComponent<engine::ui::Button>()->Press());
  }
  // The names must match the objects in the built panel. The default branch serves the
  // single-player and local kinds.
  const char* GroupName() const {
    switch (GetParam().type) {
      case eGameType_Online:
        return "OnlineButtons";
      case eGameType_Spectate:
        return "SpectatorButtons";
      default:
        return "SinglePlayerButtons";
    }
  }
};

TEST_P(SidepanelConfirmations, AskWithTheTermThenRunOnYes) {
  Configure(GetParam().type);
  // Kept from before the question, to check that the answer brings the same group back.
  const Menu own = panel->menu;
  PressAction();
  Frame();
  EXPECT_TRUE(game.calls.empty()) << "nothing runs before the answer";
  EXPECT_EQ(panel->shownMenu(), Menu::Confirmation);
  EXPECT_TRUE(AllShown(panel->ConfirmationButtons));
  EXPECT_FALSE(Shown(&panel->OpponentButton->object()));
  EXPECT_TRUE(NoneShown(panel->SinglePlayerButtons));
  EXPECT_TRUE(NoneShown(panel->OnlineButtons));
  // The fixture runs in English here, where the mark follows the term without a space; the Arabic
  // order has its own test.
  EXPECT_EQ(panel->confirmationTitleLabel->text, localization.Get(GetParam().term) + "?");
  // Index 1 is "yes". The frame after it lets the panel leave the question before the groups are
  // checked again.
  EXPECT_TRUE(ButtonOf(panel->ConfirmationButtons, 1).Press());
  Frame();
  EXPECT_EQ(game.calls, std::vector<std::string>{GetParam().call});
  EXPECT_EQ(panel->shownMenu(), own);
  EXPECT_TRUE(NoneShown(panel->ConfirmationButtons));
  EXPECT_TRUE(Shown(&panel->OpponentButton->object()));
  // The first character decides: "" begins with its terminating null, so no event is expected,
  // while "Surrender" expects exactly that one event.
  const std::vector<std::string> expected =
      *GetParam().analytic ? std::vector<std::string>{GetParam().analytic} : std::vector<std::string>{};
  EXPECT_EQ(AnalyticsEvents(), expected);
}

// Cancelling has to restore the buttons and also forget the pending action. The direct ConfirmYes
// at the end would reveal an action that was left behind.
TEST_P(SidepanelConfirmations, CancelRunsNothingAndBringsBackTheButtons) {
  Configure(GetParam().type);
  const Menu own = panel->menu;
  PressAction();
  Frame();
  EXPECT_TRUE(ButtonOf(panel->ConfirmationButtons, 2).Press());
  Frame();
  EXPECT_TRUE(game.calls.empty());
  EXPECT_TRUE(AnalyticsEvents().empty());
  EXPECT_EQ(panel->shownMenu(), own);
  EXPECT_TRUE(NoneShown(panel->ConfirmationButtons));
  // A later yes without a new question runs nothing either.
  panel->ConfirmYes();
  EXPECT_TRUE(game.calls.empty());
}

// Leaving asks the same question from two different groups and records no analytics event, unlike
// offering a draw or surrendering.
INSTANTIATE_TEST_SUITE_P(
    Actions, SidepanelConfirmations,
    ::testing::Values(ConfirmCase{eGameType_Online, "OfferDrawButton", "game_offer_draw", "OfferDraw", "OfferDraw"},
                      ConfirmCase{eGameType_Online, "SurrenderButton", "generic_term_surrender", "Surrender",
                                  "Surrender"},
                      ConfirmCase{eGameType_Single2, "ExitButton", "generic_term_exit", "Quit", ""},
                      ConfirmCase{eGameType_Spectate, "ExitButton", "generic_term_exit", "Quit", ""}));

TEST_F(SidepanelTest, UndoActsAtOnceAndFollowsTheUndoState) {
  Configure(eGameType_Single1);
  engine::ui::Button& undo = ButtonOf(panel->SinglePlayerButtons, 0);
  // Press returns false when the button refuses, which is its state until UndoStateChanged reports
  // true.
  EXPECT_FALSE(undo.Press()) << "nothing to take back yet";
  UIEvents::Game::UndoStateChanged().Trigger(true);
  EXPECT_TRUE(undo.Press());
  EXPECT_EQ(game.calls, std::vector<std::string>{"Undo"});
  // Undo skips the confirmation, so the menu on screen does not change.
  EXPECT_EQ(panel->shownMenu(), Menu::Local);
  EXPECT_EQ(AnalyticsEvents(), std::vector<std::string>{"Undo"});
  UIEvents::Game::UndoStateChanged().Trigger(false);
  EXPECT_FALSE(undo.Press());
  // Still the one call from before: the refused press added nothing.
  EXPECT_EQ(game.calls.size(), 1u);
}

TEST_F(SidepanelTest, CountsRiseWithPlacementAndFollowCapturesAndUndo) {
  Configure(eGameType_Local);
  // The two colours alternate, so a counter shared between them would show 24 instead of 12.
  for (int i = 0; i < 12; ++i) {
    UIEvents::Game::PieceCountChanged().Trigger(+1, eColor_White);
    UIEvents::Game::PieceCountChanged().Trigger(+1, eColor_Black);
  }
  EXPECT_EQ(panel->WhitePiecesLabel->text, "12");
  EXPECT_EQ(panel->BlackPiecesLabel->text, "12");
  // The event carries a change, not a total: Black goes from 12 to 10 with two captures and back
  // to 11 with the undo, while White stays at 12.
  UIEvents::Game::PieceCountChanged().Trigger(-1, eColor_Black);
  UIEvents::Game::PieceCountChanged().Trigger(-1, eColor_Black);
  EXPECT_EQ(panel->BlackPiecesLabel->text, "10");
  EXPECT_EQ(panel->WhitePiecesLabel->text, "12");
  UIEvents::Game::PieceCountChanged().Trigger(+1, eColor_Black);  // an undo revives one
  EXPECT_EQ(panel->BlackPiecesLabel->text, "11");
  // Config of the next game starts again from zero.
  Configure(eGameType_Local);
  UIEvents::Game::PieceCountChanged().Trigger(+1, eColor_White);
  EXPECT_EQ(panel->WhitePiecesLabel->text, "1");
}

// Counts and turn must be followed even while the panel is disabled. The count events carry
// changes, so a single missed one would leave the number wrong until the next Config.
TEST_F(SidepanelTest, CountsKeepUpWhileThePanelIsCovered) {
  Configure(eGameType_Online);
  panel->SetEnabled(false);  // covered by the chat
  UIEvents::Game::PieceCountChanged().Trigger(+1, eColor_White);
  UIEvents::Game::GameTurnChanged().Trigger(eColor_Black);
  EXPECT_EQ(panel->WhitePiecesLabel->text, "1");
  EXPECT_TRUE(panel->BlackTurn->activeSelf());
}

// A limit of 0 reaches the clock as -1.0; 15 and 30 arrive unchanged as seconds.
struct TimerCase {
  int timeLimit;
  double expected;
};
class SidepanelTimer : public SidepanelTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(SidepanelTimer, EveryTurnChangeMovesTheMarkerAndRestartsTheClock) {
  Configure(eGameType_Online, GetParam().timeLimit);
  // Neither marker is up after Config; the first turn event sets one.
  EXPECT_FALSE(panel->WhiteTurn->activeSelf());
  EXPECT_FALSE(panel->BlackTurn->activeSelf());
  UIEvents::Game::GameTurnChanged().Trigger(eColor_White);
  EXPECT_TRUE(panel->WhiteTurn->activeSelf());
  EXPECT_FALSE(panel->BlackTurn->activeSelf());
  UIEvents::Game::GameTurnChanged().Trigger(eColor_Black);
  EXPECT_FALSE(panel->WhiteTurn->activeSelf());
  EXPECT_TRUE(panel->BlackTurn->activeSelf());
  // An unknown colour clears both markers but still restarts the clock, so it counts as the third
  // start below.
  UIEvents::Game::GameTurnChanged().Trigger(eColor_Unknown);
  EXPECT_FALSE(panel->WhiteTurn->activeSelf());
  EXPECT_FALSE(panel->BlackTurn->activeSelf());
  // Three turn events must give exactly three starts, for example {30, 30, 30}. A start made by
  // Config itself would be a fourth and fail.
  EXPECT_EQ(timer.starts, std::vector<double>(3, GetParam().expected));
  // `gotAction` stays true once set, so this covers all three starts: the panel passes no timeout
  // action.
  EXPECT_FALSE(timer.gotAction);
}

INSTANTIATE_TEST_SUITE_P(Limits, SidepanelTimer,
                         ::testing::Values(TimerCase{0, -1.0}, TimerCase{30, 30.0}, TimerCase{15, 15.0}));

// The chat event sets the mark, and covering the panel and bringing it back clears it, whether the
// message came before or during the cover.
TEST_F(SidepanelTest, ChatAlertShowsWhileVisibleAndClearsWhenShownAgain) {
  Configure(eGameType_Online);
  EXPECT_FALSE(panel->ChatAlertIcon->activeSelf());
  UIEvents::Game::ChatReceived().Trigger(nullptr, false);
  EXPECT_TRUE(panel->ChatAlertIcon->activeSelf());
  panel->SetEnabled(false);  // the chat panel covers it
  panel->SetEnabled(true);   // and goes back
  EXPECT_FALSE(panel->ChatAlertIcon->activeSelf());
  // Received while covered: cleared on return, so no mark is left.
  panel->SetEnabled(false);
  UIEvents::Game::ChatReceived().Trigger(nullptr, true);
  panel->SetEnabled(true);
  EXPECT_FALSE(panel->ChatAlertIcon->activeSelf());
}

// The draw mark has its own pair of events: an offer raises it and a decline takes it down.
TEST_F(SidepanelTest, DrawAlertFollowsOfferAndDecline) {
  Configure(eGameType_Online);
  EXPECT_FALSE(panel->DrawAlertIcon->activeSelf());
  UIEvents::Game::DrawProposed().Trigger();
  EXPECT_TRUE(panel->DrawAlertIcon->activeSelf());
  UIEvents::Game::DrawDeclined().Trigger();
  EXPECT_FALSE(panel->DrawAlertIcon->activeSelf());
}

TEST_F(SidepanelTest, OpponentCardShowsTheRankOfTheOtherPlayer) {
  QXNetwork::Player opponent;
  opponent.username = "marta";
  opponent.rating = 1500;
  // The opponent must be in place before Configure, because Config is what fills the card from the
  // game's other player. The player does nothing on its turns and only carries the record.
  game.other = std::make_unique<panelstest::StillPlayer>(opponent, eColor_Black);
  Configure(eGameType_Online);
  EXPECT_EQ(panel->OpponentRankSprite->sprite, "rank_3");
  EXPECT_TRUE(panel->OpponentRankSprite->object().activeSelf());
  EXPECT_EQ(panel->OpponentNameLabel->text, "marta");
  // Without a game the mark is hidden rather than stale.
  game.other.reset();
  Configure(eGameType_Online);
  EXPECT_FALSE(panel->OpponentRankSprite->object().activeSelf());
}

TEST_F(SidepanelTest, EventsAfterThePanelIsGoneReachNothing) {
  Configure(eGameType_Local);
  // Compared as a difference, so other listeners on the same event do not matter. The panel holds
  // exactly one subscription to it.
  const std::size_t before = UIEvents::Game::PieceCountChanged().Count();
  panel->object().Destroy();
  // Destroy takes effect at the end of a frame, so the subscription is counted after this step.
  Frame();
  EXPECT_EQ(UIEvents::Game::PieceCountChanged().Count(), before - 1);
  UIEvents::Game::PieceCountChanged().Trigger(+1, eColor_White);
  UIEvents::Game::GameTurnChanged().Trigger(eColor_White);
  // The turn event did not reach the clock, and Configure had not started it either.
  EXPECT_TRUE(timer.starts.empty());
}

// In Arabic every row of the panel reads from the right (icon, then name, then count) and
// English keeps its order; a switch of language turns the rows without a rebuild.
TEST_F(SidepanelTest, RowsReadFromTheRightInArabic) {
  QXNetwork::Player opponent;
  opponent.username = "marta";
  opponent.rating = 1500;
  game.other = std::make_unique<panelstest::StillPlayer>(opponent, eColor_Black);
  Configure(eGameType_Online);
  // Raises both alerts and White's turn arrow, so the marks compared below are showing when their
  // positions are read.
  UIEvents::Game::DrawProposed().Trigger();
  UIEvents::Game::ChatReceived().Trigger(nullptr, false);
  UIEvents::Game::GameTurnChanged().Trigger(eColor_White);
  const engine::Object& p = panel->object();
  const engine::ui::Widget& whole = *engine::ui::WidgetOf(p);
  for (const char* language : {"en", "ar", "en"}) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(localization.SetCurrentLanguage(language));
    Frame();
    const bool rtl = std::string(language) == "ar";
    // `a` comes before `b` in reading order.
    auto before = [&](const std::string& a, const std::string& b) {
      return rtl ? CentreX(p, a) > CentreX(p, b) : CentreX(p, a) < CentreX(p, b);
    };
    // Each check shares an item with the next, so together they fix the order of the whole row:
    // rank, name, alerts, versus icon.
    EXPECT_TRUE(before("OpponentButton/Content/OpponentRankSprite", "OpponentButton/Content/OpponentName"));
    EXPECT_TRUE(before("OpponentButton/Content/OpponentName", "OpponentButton/Content/Alerts"));
    EXPECT_TRUE(before("OpponentButton/Content/Alerts", "OpponentButton/Content/VersusIcon"));
    EXPECT_TRUE(before("OpponentButton/Content/Alerts/DrawAlertIcon", "OpponentButton/Content/Alerts/ChatAlertIcon"));
    for (const std::string side : {"White", "Black"}) {
      const std::string row = "Counts/" + side + "Row/";
      EXPECT_TRUE(before(row + "Piece", row + "Name")) << side;
      EXPECT_TRUE(before(row + "Name", row + side + "PiecesLabel")) << side;
    }
    EXPECT_TRUE(before("Counts/WhiteRow/WhitePiecesLabel", "Counts/WhiteRow/WhiteTurn/Arrow"));
    EXPECT_TRUE(before("Timer/Icon", "Timer/TimeLabel"));
    // Names start beside their icons, and the counts end beside the turn marker.
    const auto* name = p.Find("OpponentButton/Content/OpponentName")->GetComponent<engine::ui::Label>();
    EXPECT_EQ(name->EffectiveAlign(), rtl ? engine::ui::HAlign::Right : engine::ui::HAlign::Left);
    const auto* side = p.Find("Counts/WhiteRow/Name")->GetComponent<engine::ui::Label>();
    EXPECT_EQ(side->EffectiveAlign(), rtl ? engine::ui::HAlign::Right : engine::ui::HAlign::Left);
    // The counts align opposite to the names because they sit at the far end of the row.
    EXPECT_EQ(panel->WhitePiecesLabel->EffectiveAlign(), rtl ? engine::ui::HAlign::Left : engine::ui::HAlign::Right);
    // The panel itself keeps its place beside the board.
    EXPECT_FLOAT_EQ(whole.rect().x, 0);
    // The panel fills the fixture's 1920 wide canvas here, so x 0 and width 1920 in both languages
    // show that the rows turn and the panel itself does not.
    EXPECT_FLOAT_EQ(whole.rect().w, 1920);
  }
}

// Sets Arabic before the panel is built, whereas the reading-order test switches the language on a
// finished panel.
struct ArabicSidepanelTest : SidepanelTest {
  ArabicSidepanelTest() : SidepanelTest("ar") {}
};

TEST_F(ArabicSidepanelTest, QuestionMarkComesFirstInArabic) {
  Configure(eGameType_Online);
  // Surrender only opens the question. The title is read without a frame in between, so this call
  // has to set it at once.
  panel->Surrender();
  EXPECT_EQ(panel->confirmationTitleLabel->text,
            localization.Get("generic_symbol_qmark") + " " + localization.Get("generic_term_surrender"));
}

// Beside the board at every window size of the desktop, in both reading directions and
// with each group of buttons up, nothing of the panel leaves the window or lies over
// another text or control, and the move list's place sits between the clock and buttons.
struct ReflowCase {
  glm::ivec2 window;
  const char* language;
};

class SidepanelReflow : public ::testing::TestWithParam<ReflowCase> {};

TEST_P(SidepanelReflow, FitsBesideTheBoard) {
  // The fixture is a local of the test body, made in the row's language, so the panel can be built
  // inside a side container instead of directly under the root.
  struct Test : panelstest::PanelsTest {
    using PanelsTest::PanelsTest;
  } t(GetParam().language);
  engine::ui::Widget& side = engine::ui::MakeContainer(t.root(), "GameSidemenu");
  // The anchors span from the right edge of the board's viewport to the edge of the window and
  // over its full height. With a zero sizeDelta the container is exactly that strip.
  side.anchorMin = {GameSceneCamera::kViewportWidth, 0};
  side.anchorMax = {1, 1};
  side.sizeDelta = {0, 0};
  auto* panel = BuildGameSidepanel(side.object(), &t.game).GetComponent<GameSidepanel>();
  QXNetwork::Player opponent;
  // A long name puts pressure on the opponent row, where overlaps with the alerts would show
  // first.
  opponent.username = "a_rather_long_opponent_name";
  t.game.other = std::make_unique<panelstest::StillPlayer>(opponent, eColor_Black);
  // One panel goes through all three states in turn. "question" is an online game with the
  // surrender question opened on top.
  for (const char* menu : {"local", "online", "question"}) {
    SCOPED_TRACE(menu);
    panel->Config(GameState(ZKGameMode{std::string(menu) == "local" ? eGameType_Single2 : eGameType_Online, eColor_White,
                                       30}));
    // The alerts and the turn marker are raised after Config, so the rows are measured with
    // everything in them.
    UIEvents::Game::DrawProposed().Trigger();
    UIEvents::Game::ChatReceived().Trigger(nullptr, false);
    UIEvents::Game::GameTurnChanged().Trigger(eColor_White);
    if (std::string(menu) == "question") panel->Surrender();
    t.Frame(2);
    // Stepping frames uses the fixture's 1920x1080 backend, so the layout for the tested window
    // has to come last, right before the rects are read.
    t.canvas->Layout(GetParam().window);
    EXPECT_EQ(engine::ui::LayoutFaults(*t.canvas), std::vector<std::string>{});
    const engine::Object& p = panel->object();
    auto box = [&](const char* path) { return p.Get<engine::ui::Widget>(path).rect(); };
    // y grows downwards, so y + h is a lower edge: the slot starts at or below the clock's and
    // ends at or above the top of the buttons.
    EXPECT_GE(box("MoveListSlot").y, box("Timer").y + box("Timer").h);
    EXPECT_LE(box("MoveListSlot").y + box("MoveListSlot").h, box("Buttons").y);
    EXPECT_GE(box("Counts/WhiteRow/Name").w, 59.5f) << "the side's name keeps room to be read";
  }
}

// The smallest and the tall window run in both languages; the other two sizes run in one each.
INSTANTIATE_TEST_SUITE_P(Windows, SidepanelReflow,
                         ::testing::Values(ReflowCase{{800, 600}, "en"}, ReflowCase{{800, 600}, "ar"},
                                           ReflowCase{{1920, 1080}, "en"}, ReflowCase{{2560, 1440}, "ar"},
                                           ReflowCase{{720, 1280}, "en"}, ReflowCase{{720, 1280}, "ar"}),
                         [](const ::testing::TestParamInfo<ReflowCase>& info) {
                           // Gives names such as 800x600_en. gtest accepts only letters, digits
                           // and underscores here, and the names must be unique.
                           return std::to_string(info.param.window.x) + "x" + std::to_string(info.param.window.y) + "_" +
                                  info.param.language;
                         });

}  // namespace
