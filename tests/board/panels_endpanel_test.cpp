/*
 * Tests three panels built on the fixture's canvas: the end-of-game card, the rematch card and the
 * connection-lost notice. A fixture builds its panel under `root()` and steps one frame before the
 * test body runs. The tests then configure the panel with a result, raise UIEvents or press
 * buttons, and read labels, sprites, active flags and positions back from the object tree. What a
 * press asks of the game lands in `game.calls`, and what it logs is read back from the analytics
 * file. Positions and destroyed objects are up to date only after a frame, so a test steps one
 * before reading them.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/events/UIEvents.h"
#include "board/panels/GameEndedPanel.h"
#include "board/panels/NetworkLostPanel.h"
#include "board/panels/RematchPanel.h"
#include "engine/text/Arabic.h"
#include "engine/ui/UITweens.h"
#include "game/GameContext.h"
#include "game/GameUI.h"
#include "game/Players.h"
#include "net/user/User.h"
#include "panels_fixture.h"

namespace {

// White has a Latin name and Black an Arabic one, so a label that skips shaping shows up on the
// Black side. `cost` is what the rematch card prints; the end-card tests leave it at 0.
QXNetwork::Game WatchedGame(int cost = 0) {
  QXNetwork::Game g;
  g.id = "g1";
  g.cost.coins = cost;
  g.whitePlayer.username = "ana";
  g.whitePlayer.uid = "u1";
  g.blackPlayer.username = "سلام";
  g.blackPlayer.uid = "u2";
  return g;
}

// The status goes in as raw text and is not checked here, which lets a test hand over an unknown
// one. Both deltas are signed and independent: 12 and -50 is a win that still costs coins.
QXNetwork::GameResult Result(const char* status, int rating, int coins, bool rematch = false) {
  QXNetwork::GameResult r;
  r.rawStatus = status;
  r.ratingDelta = rating;
  r.coinsDelta = coins;
  r.rematchAvailable = rematch;
  return r;
}

// Base order matters: PanelsTest is built first, so the canvas exists when the constructor asks
// for `root()`, and it is torn down last. `players` is made from `context`, so `context` has to
// stay declared before it. `panel` is borrowed from the engine's object tree.
struct EndPanelTest : panelstest::PanelsTest, ::testing::Test {
  EndPanelTest()
      : context(WatchedGame(), eGameType_Spectate, User()), players(context, GameUI(), User()) {
    panel = BuildGameEndedPanel(root()).GetComponent<GameEndedPanel>();
    Frame();
  }
  // Looks the label up afresh on every call because a cell can be destroyed after Config. "Rating"
  // becomes the path "Rating/Value" below the grid, and null means the cell is gone, so check for
  // it before using the result.
  engine::ui::Label* Cell(const char* name) {
    engine::Object* o = panel->RewardGrid->object().Find(std::string(name) + "/Value");
    return o ? o->GetComponent<engine::ui::Label>() : nullptr;
  }
  GameContext context;
  Players players;
  GameEndedPanel* panel = nullptr;
};

// Config fills the card but leaves the container inactive; TransitionIn activates it and starts
// the scale tween on Card.
TEST_F(EndPanelTest, StaysHiddenUntilTransitionInThenPlaysItsTweens) {
  EXPECT_FALSE(panel->container->activeInHierarchy());
  panel->Config(Result("won", 12, -50), players);
  EXPECT_FALSE(panel->container->activeInHierarchy());
  panel->TransitionIn();
  EXPECT_TRUE(panel->container->activeInHierarchy());
  auto* card = panel->container->Find("Card");
  ASSERT_NE(card, nullptr);
  auto* pop = card->GetComponent<engine::ui::TweenScale>();
  ASSERT_NE(pop, nullptr);
  EXPECT_TRUE(pop->tween().enabled());
  // Sixty steps of 1/60 s make one second of engine time, so a tween that runs longer than that
  // fails the next check.
  Frame(60);
  EXPECT_FLOAT_EQ(pop->tween().Factor(), 1.0f);
}

struct StatusCase {
  const char* status;
  const char* term;
};
// WithParamInterface is added rather than TestWithParam because EndPanelTest already derives from
// ::testing::Test, and a second copy of that base would be ambiguous.
class EndPanelStatus : public EndPanelTest, public ::testing::WithParamInterface<StatusCase> {};

// Compares the term key rather than the displayed text, so the wording in the language tables can
// change freely.
TEST_P(EndPanelStatus, TitleNamesTheOutcome) {
  panel->Config(Result(GetParam().status, 0, 0), players);
  EXPECT_EQ(panel->ResultLabel->term, GetParam().term);
}

INSTANTIATE_TEST_SUITE_P(Statuses, EndPanelStatus,
                         ::testing::Values(StatusCase{"won", "result_title_victory"},
                                           StatusCase{"lost", "result_title_defeat"},
                                           StatusCase{"draw", "result_title_draw"},
                                           StatusCase{"error", "generic_term_error"}));

// `widget` tells whether the reward block stays at all, the two cell flags which cells survive,
// and `divider` whether the line between them shows. A text is compared only when its cell is
// expected.
struct RewardCase {
  int rating, coins;
  bool widget, ratingCell, coinCell, divider;
  const char* ratingText;
  const char* coinText;
};
class EndPanelRewards : public EndPanelTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(EndPanelRewards, CellsShowSignedChangesAndGoWhenZero) {
  const RewardCase& c = GetParam();
  panel->Config(Result("won", c.rating, c.coins), players);
  panel->TransitionIn();
  Frame();  // destroyed cells leave at the end of the frame
  EXPECT_EQ(panel->RewardWidget->activeSelf(), c.widget);
  // The card keeps no empty band where the rewards would be.
  const engine::ui::Widget* card = engine::ui::WidgetOf(*panel->RewardWidget->parent());
  // Ties the height to the widget in both directions: a card that does not shrink fails the 0/0
  // row, and one that is short with rewards showing fails the others.
  EXPECT_EQ(card->sizeDelta.y < 600, !c.widget);
  if (!c.widget) return;
  EXPECT_EQ(Cell("Rating") != nullptr, c.ratingCell);
  EXPECT_EQ(Cell("Coins") != nullptr, c.coinCell);
  EXPECT_EQ(panel->LineDecoration->activeSelf(), c.divider);
  // The checks above do not stop the test, so this guard keeps rows without the cell from
  // dereferencing null.
  if (c.ratingCell) {
    EXPECT_EQ(Cell("Rating")->text, c.ratingText);
  }
  if (c.coinCell) {
    EXPECT_EQ(Cell("Coins")->text, c.coinText);
  }
  // Counting the children also catches a leftover cell under another name: {12, -50} must give 2
  // and {8, 0} must give 1.
  EXPECT_EQ(panel->RewardGrid->object().childCount(), (c.ratingCell ? 1u : 0u) + (c.coinCell ? 1u : 0u));
}

// A cell exists exactly when its change is not 0, the widget when at least one cell does, and the
// divider when both do. For {8, 0} that means a "+8" cell, no coin cell and no divider.
INSTANTIATE_TEST_SUITE_P(
    Changes, EndPanelRewards,
    ::testing::Values(RewardCase{12, -50, true, true, true, true, "+12", "-50"},
                      RewardCase{0, 0, false, false, false, false, "", ""},
                      RewardCase{8, 0, true, true, false, false, "+8", ""},
                      RewardCase{0, 25, true, false, true, false, "", "+25"},
                      RewardCase{-7, 3, true, true, true, true, "-7", "+3"}));

// One panel is configured again and again, so each result must also overwrite the title and icon
// left by the one before.
TEST_F(EndPanelTest, TitleAndIconFollowTheResult) {
  struct Case {
    const char* status;
    const char* term;
    const char* icon;
  };
  for (const Case& c : {Case{"won", "result_title_victory", "trophy"}, Case{"lost", "result_title_defeat", "flag"},
                        Case{"draw", "result_title_draw", "handshake"}, Case{"error", "generic_term_error", "network_error"}}) {
    panel->Config(Result(c.status, 0, 0), players);
    EXPECT_EQ(panel->ResultLabel->term, c.term) << c.status;
    EXPECT_EQ(panel->ResultIcon->sprite, c.icon) << c.status;
    // The light flag glyph is drawn in the text colour; coloured sprites keep their own.
    EXPECT_EQ(panel->ResultIcon->color == panel->ResultIcon->style().text, std::string(c.icon) == "flag") << c.status;
  }
  panel->Config(QXNetwork::SimpleGameResult::BlackPlayer, players);
  EXPECT_EQ(panel->ResultIcon->sprite, "trophy") << "a watched game has a winner";
  panel->Config(QXNetwork::SimpleGameResult::Draw, players);
  EXPECT_EQ(panel->ResultIcon->sprite, "handshake");
}

// White sits in LocalPlayer and Black in OtherPlayer for this watched game, each with just its own
// piece sprite active.
TEST_F(EndPanelTest, PlayersShowTheirSideAndShapedName) {
  panel->Config(Result("lost", -3, -10), players);
  EXPECT_EQ(panel->LocalPlayer->UsernameLabel->text, "ana");
  EXPECT_TRUE(panel->LocalPlayer->WhitePieceSprite->activeSelf());
  EXPECT_FALSE(panel->LocalPlayer->BlackPieceSprite->activeSelf());
  EXPECT_EQ(panel->OtherPlayer->UsernameLabel->text, engine::Arabic::Fix("سلام"));
  // Together with the line above this proves that shaping changes the name; equality alone would
  // also pass if Fix returned its input.
  EXPECT_NE(panel->OtherPlayer->UsernameLabel->text, "سلام");
  EXPECT_FALSE(panel->OtherPlayer->WhitePieceSprite->activeSelf());
  EXPECT_TRUE(panel->OtherPlayer->BlackPieceSprite->activeSelf());
}

// In Arabic the card reads from the right: the local player first, and in each reward
// cell the icon before its caption and value; English keeps the left-to-right order.
TEST_F(EndPanelTest, CardReadsFromTheRightInArabic) {
  // Both changes are nonzero so that both reward cells exist and their order can be compared.
  panel->Config(Result("won", 12, -50), players);
  panel->TransitionIn();
  const engine::Object& p = panel->object();
  // The second "en" checks that switching back undoes the mirroring.
  for (const char* language : {"en", "ar", "en"}) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(localization.SetCurrentLanguage(language));
    // CentreX reads the rects of the last layout, so the new language needs a frame before
    // positions are compared.
    Frame();
    const bool rtl = std::string(language) == "ar";
    // Reading order becomes a comparison of centres: the earlier item has the larger x in Arabic
    // and the smaller x in English. It is strict, so two items on the same centre fail.
    auto before = [&](const std::string& a, const std::string& b) {
      return rtl ? CentreX(p, a) > CentreX(p, b) : CentreX(p, a) < CentreX(p, b);
    };
    EXPECT_TRUE(before("Container/Card/LocalPlayer", "Container/Card/Versus"));
    EXPECT_TRUE(before("Container/Card/Versus", "Container/Card/OtherPlayer"));
    const std::string grid = "Container/Card/RewardWidget/RewardGrid/";
    EXPECT_TRUE(before(grid + "Rating", grid + "Coins"));
    for (const std::string cell : {"Rating", "Coins"}) {
      EXPECT_TRUE(before(grid + cell + "/Icon", grid + cell + "/Value")) << cell;
      EXPECT_EQ(Cell(cell.c_str())->EffectiveAlign(), rtl ? engine::ui::HAlign::Right : engine::ui::HAlign::Left)
          << cell << ": the value starts beside its icon";
    }
  }
}

// This Config overload takes the winning side instead of a status. A win gives a composed text
// made of the name, the won term and "!", while a draw or an error goes back to a term key, even
// right after a composed title.
TEST_F(EndPanelTest, WatchedGameNamesTheWinnerAndShowsNoRewards) {
  panel->Config(QXNetwork::SimpleGameResult::WhitePlayer, players);
  EXPECT_EQ(panel->ResultLabel->text, "ana " + localization.Get("generic_term_won") + "!");
  EXPECT_FALSE(panel->RewardWidget->activeSelf());
  panel->Config(QXNetwork::SimpleGameResult::BlackPlayer, players);
  EXPECT_EQ(panel->ResultLabel->text, engine::Arabic::Fix("سلام") + " " + localization.Get("generic_term_won") + "!");
  panel->Config(QXNetwork::SimpleGameResult::Draw, players);
  EXPECT_EQ(panel->ResultLabel->term, "result_title_draw");
  panel->Config(QXNetwork::SimpleGameResult::Error, players);
  EXPECT_EQ(panel->ResultLabel->term, "generic_term_error");
}

TEST_F(EndPanelTest, ValuesOutsideTheResultsAreProgrammingErrors) {
  // The message matters as well as the type, so the exception is caught by hand; FAIL covers the
  // case where nothing is thrown.
  try {
    panel->Config(static_cast<QXNetwork::SimpleGameResult>(4), players);
    FAIL() << "no error";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "result: Unhandled game result enum");
  }
  // An unknown status text is refused by the record before the panel sees it.
  EXPECT_THROW(panel->Config(Result("forfeit", 0, 0), players), std::runtime_error);
}

// --- rematch

struct RematchTest : panelstest::PanelsTest, ::testing::Test {
  // The cost of 40 lets the label be traced back to this game, and `&game` is the recorder, so
  // presses end up in `game.calls`.
  RematchTest() : context(WatchedGame(40), eGameType_Online, User()) {
    panel = BuildRematchPanel(root(), &game).GetComponent<RematchPanel>();
    Frame();
  }
  // activeInHierarchy also needs the parents to be active, so a button under a hidden parent
  // counts as hidden.
  bool ButtonShown() const { return panel->RequestRematchButton->object().activeInHierarchy(); }
  bool BadgeShown() const { return panel->RematchBadge->activeInHierarchy(); }
  GameContext context;
  RematchPanel* panel = nullptr;
};

TEST_F(RematchTest, AvailableRematchShowsTheButtonAndTheCost) {
  panel->Config(context, Result("won", 5, 20, true));
  EXPECT_TRUE(panel->card->activeSelf());
  EXPECT_EQ(panel->rematchStatusLabel->term, "result_rematch_requested");
  EXPECT_EQ(panel->rematchCostLabel->text, "40");
  EXPECT_TRUE(ButtonShown());
  // This context is made from a game mode alone, without a network game, so the cost must become
  // "0" and not keep the 40 shown before.
  GameContext local(ZKGameMode{eGameType_Local, eColor_White, 0});
  panel->Config(local, Result("draw", 0, 0, true));
  EXPECT_EQ(panel->rematchCostLabel->text, "0");
}

TEST_F(RematchTest, UnavailableRematchHidesTheButton) {
  panel->Config(context, Result("lost", -5, -20, false));
  EXPECT_EQ(panel->rematchStatusLabel->term, "result_rematch_unavailable");
  EXPECT_FALSE(ButtonShown());
}

TEST_F(RematchTest, OpponentAskingShowsTheBadgeAndPressingHidesBoth) {
  panel->Config(context, Result("won", 5, 20, true));
  EXPECT_FALSE(BadgeShown());
  UIEvents::Game::RematchRequested().Trigger();
  EXPECT_TRUE(BadgeShown());
  ASSERT_TRUE(panel->RequestRematchButton->Press());
  EXPECT_FALSE(BadgeShown());
  EXPECT_FALSE(ButtonShown());
  // The whole list is compared, so a press that asked twice would fail too.
  EXPECT_EQ(game.calls, std::vector<std::string>{"RequestRematch"});
  EXPECT_EQ(AnalyticsEvents(), std::vector<std::string>{"Rematch"});
}

TEST_F(RematchTest, DeclinedRematchRemovesTheButtonAndSaysSo) {
  panel->Config(context, Result("won", 5, 20, true));
  // Raises the badge first; without it the badge check below would pass even if a refusal left the
  // badge alone.
  UIEvents::Game::RematchRequested().Trigger();
  UIEvents::Game::RematchFailed().Trigger();
  EXPECT_FALSE(BadgeShown());
  EXPECT_FALSE(ButtonShown());
  EXPECT_EQ(panel->rematchStatusLabel->term, "result_rematch_declined");
}

TEST_F(RematchTest, AnswersCountOnlyWhileShown) {
  panel->Config(context, Result("won", 5, 20, true));
  // Disabling stops the panel from reacting but hides nothing: the button stays up, although a
  // RematchFailed heard by an enabled panel would remove it.
  panel->SetEnabled(false);
  UIEvents::Game::RematchRequested().Trigger();
  UIEvents::Game::RematchFailed().Trigger();
  EXPECT_FALSE(BadgeShown());
  EXPECT_TRUE(ButtonShown());
  panel->SetEnabled(true);
  UIEvents::Game::RematchRequested().Trigger();
  EXPECT_TRUE(BadgeShown());
}

// In Arabic the coin comes before the cost and the opponent's badge moves to the far end
// of the button from its icon, which is the left end there.
TEST_F(RematchTest, CostAndBadgeFollowTheReadingDirection) {
  panel->Config(context, Result("won", 5, 20, true));
  UIEvents::Game::RematchRequested().Trigger();
  const engine::Object& p = panel->object();
  for (const char* language : {"en", "ar", "en"}) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(localization.SetCurrentLanguage(language));
    Frame();
    const bool rtl = std::string(language) == "ar";
    EXPECT_EQ(CentreX(p, "Card/Cost/Coin") > CentreX(p, "Card/Cost/RematchCost"), rtl);
    const engine::RectF button = panel->RequestRematchButton->rect();
    const float badge = CentreX(p, "RematchBadge");
    // Comparing with `rtl` checks both directions in one line: the badge is left of the button's
    // middle in Arabic and not in English, with the icon the other way round.
    EXPECT_EQ(badge < button.x + button.w / 2, rtl);
    EXPECT_EQ(CentreX(p, "RequestRematchButton/Icon") > button.x + button.w / 2, rtl);
  }
}

TEST_F(RematchTest, WatchedGameOffersOnlyLeaving) {
  // The cost is 40 here as well, so the hidden card cannot be put down to a game without a cost.
  QXNetwork::Game g = WatchedGame(40);
  GameContext watched(g, eGameType_Spectate, User());
  panel->Config(watched, QXNetwork::SimpleGameResult::BlackPlayer);
  EXPECT_EQ(panel->rematchStatusLabel->DisplayText(), "");
  EXPECT_FALSE(ButtonShown());
  EXPECT_FALSE(panel->card->activeSelf()) << "no rematch card over nothing to ask";
  engine::Object* exit = panel->object().Find("ExitButton");
  ASSERT_NE(exit, nullptr);
  EXPECT_TRUE(exit->GetComponent<engine::ui::Button>()->Press());
  EXPECT_EQ(game.calls, std::vector<std::string>{"Quit"});
}

// --- connection lost

class NetworkLostTest : public panelstest::PanelsTest, public ::testing::TestWithParam<const char*> {
 protected:
  // GetParam() is static, so it can be used here although the TestWithParam base is built after
  // PanelsTest. The language is thus set before the panel is built.
  NetworkLostTest() : PanelsTest(GetParam()) {
    panel = BuildNetworkLostPanel(root(), &game).GetComponent<NetworkLostPanel>();
    Frame();
  }
  NetworkLostPanel* panel = nullptr;
};

// The first press only reveals the question and asks nothing of the game; the second press on the
// same button quits.
TEST_P(NetworkLostTest, FirstPressAsksSecondLeaves) {
  engine::ui::Button* exit = panel->object().Find("ExitButton")->GetComponent<engine::ui::Button>();
  EXPECT_FALSE(panel->confirmationLabel->object().activeSelf());
  ASSERT_TRUE(exit->Press());
  EXPECT_TRUE(game.calls.empty());
  EXPECT_TRUE(panel->confirmationLabel->object().activeSelf());
  EXPECT_EQ(panel->confirmationLabel->text, localization.QuestionTitle("generic_term_exit"));
  const std::string mark = localization.Get("generic_symbol_qmark");
  const std::string term = localization.Get("generic_term_exit");
  // Spells out what QuestionTitle must return: the mark directly after the term in English, and
  // the mark, a space and the term in Arabic.
  EXPECT_EQ(panel->confirmationLabel->text, localization.IsRightToLeft() ? mark + " " + term : term + mark);
  ASSERT_TRUE(exit->Press());
  EXPECT_EQ(game.calls, std::vector<std::string>{"Quit"});
}

INSTANTIATE_TEST_SUITE_P(Languages, NetworkLostTest, ::testing::Values("en", "ar"));

}  // namespace
