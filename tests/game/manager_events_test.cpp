// The manager's queue: order, one event per idle frame, and what each kind asks of the
// presentation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/GameRecords.h"
#include "game/LocalGameView.h"

#include <map>

namespace gametest {
namespace {

using ::testing::ElementsAre;

// An event kind declared here alone, so the manager has no handling for it; queueing one shows
// what becomes of an event it does not recognise.
struct Stray final : IEvent {
  std::string ToString() const override { return "Stray"; }
};

class ManagerEventsTest : public GameTest {
 protected:
  // A local game whose opening events have all been shown.
  GameManager& Opened() {
    GameManager& m = Start(GameContext(LocalMode()));
    Settle();
    return m;
  }
};

TEST_F(ManagerEventsTest, CreationQueuesTheOpeningInOrderAndSetsUpTheScene) {
  GameManager& m = Start(GameContext(LocalMode()));
  std::vector<std::string> kinds;
  // Reads the queue by index without running a frame, so the events are listed in the order they
  // wait and none is taken out.
  for (std::size_t i = 0; i < m.eventQueue.size(); ++i) kinds.push_back(m.eventQueue.at(i).ToString());
  EXPECT_THAT(kinds, ElementsAre("TransitionIn", "ShowVSPanel", "GameReady", "Reload", "NewTurn"));
  // Nothing is shown before the first frame; the overlay and the camera are set up at once.
  EXPECT_THAT(log, ElementsAre("canvas.Config(ghost vs ghost)", "camera.Flip(board, true)"));
}

TEST_F(ManagerEventsTest, OneEventPerFrameAndNoneWhileAnythingTweens) {
  Start(GameContext(LocalMode()));
  // Drops the two entries written while the game was being created, so the log holds just what the
  // frames below ask for.
  log.clear();
  // The frame on which each entry was asked for.
  std::map<std::string, int> frameOf;
  for (int frame = 1; frame <= 600; ++frame) {
    const std::size_t before = log.size();
    Frame();
    // One frame may log several entries, and they all get its number. emplace keeps the first
    // number if the same text is logged again later.
    for (std::size_t i = before; i < log.size(); ++i) frameOf.emplace(log[i], frame);
  }
  EXPECT_THAT(log, ElementsAre("board.Started(10)", "canvas.ShowVSPanel(true)", "show(15)", "sidepanel.Config(turn 0)",
                               "pieces.LoadBoard(24)", "pieces.AssignAvailableMoves(7)", "turn(1)", "tiles0.Reset",
                               "camera.Rotate(false)"));
  // A missing entry would read as 0 from the map and so fail this check, not pass unnoticed.
  EXPECT_EQ(frameOf["board.Started(10)"], 1);
  // The board's entrance (1 s delay + 0.4 s) holds the overlay, whose 4 s hold the rest.
  EXPECT_GE(frameOf["canvas.ShowVSPanel(true)"], 1 + 84);
  // At 60 frames a second 4 s are 240 frames: with the overlay on frame 85 at the earliest, this
  // panel cannot come before frame 325.
  EXPECT_GE(frameOf["show(15)"], frameOf["canvas.ShowVSPanel(true)"] + 240);
  // Nothing animates after GameReady: the redraw comes on the very next frame.
  EXPECT_EQ(frameOf["pieces.LoadBoard(24)"], frameOf["show(15)"] + 1);
  // The redraw's animation holds the new turn.
  EXPECT_GE(frameOf["turn(1)"], frameOf["pieces.LoadBoard(24)"] + 12);
}

TEST_F(ManagerEventsTest, AnUnknownKindIsDroppedAndTheQueueGoesOn) {
  GameManager& m = Opened();
  m.eventQueue.Enqueue<Stray>();
  m.eventQueue.Enqueue<GameEvents::Invoke>([this] { log.push_back("invoked"); });
  Frame();
  // Two events were waiting, so one left means the stray one used up a whole frame of its own and
  // did not take the next event with it.
  EXPECT_EQ(m.eventQueue.size(), 1u);
  Frame();
  EXPECT_TRUE(m.eventQueue.empty());
  EXPECT_EQ(log.back(), "invoked");
}

TEST_F(ManagerEventsTest, NetworkStatusShowsThePanelOnErrorAndTakesItAwayWhenFine) {
  GameManager& m = Opened();
  const std::size_t mark = log.size();
  // A text reports an error and opens panel 24; nullopt reports a working connection and asks for
  // that same panel to go back.
  m.eventQueue.Enqueue<GameEvents::NetworkStatus>(std::string("lost"));
  m.eventQueue.Enqueue<GameEvents::NetworkStatus>(std::nullopt);
  Settle();
  EXPECT_THAT(Since(mark), ElementsAre("show(24)", "attemptBack(24)"));
}

TEST_F(ManagerEventsTest, GameErrorOpensAnErrorDialogThatLeavesTheGame) {
  GameManager& m = Opened();
  m.eventQueue.Enqueue<GameEvents::GameError>("broken");
  m.eventQueue.Enqueue<GameEvents::InsufficientFunds>();
  Settle();
  EXPECT_EQ(log[log.size() - 2], "dialogs.Error(broken)");
  EXPECT_EQ(log.back(), "dialogs.InsufficientCoins");
  // Opening the dialog does not leave the game by itself: "quit" is logged when the dialog's
  // callback runs. The assertion stops the test before an empty callback could be called.
  ASSERT_TRUE(dialogs->callback);
  dialogs->callback();
  EXPECT_EQ(log.back(), "quit");
}

TEST_F(ManagerEventsTest, GameEndedPlaysTheEndThenShowsTheRematchPanelConfigured) {
  GameManager& m = Opened();
  const std::size_t mark = log.size();
  QXNetwork::GameResult result;
  result.rawStatus = "lost";
  m.eventQueue.Enqueue<GameEvents::GameEnded>(result, m.gameContext);
  Settle();
  EXPECT_THAT(Since(mark), ElementsAre("board.Ended", "music.Ended(1)", "ended.Config(lost)", "ended.TransitionIn",
                                       "show(17)", "rematch.Config(lost)"));
}

TEST_F(ManagerEventsTest, SimpleGameEndedAlwaysPlaysTheVictoryMusic) {
  GameManager& m = Opened();
  const std::size_t mark = log.size();
  // The local side is White and Black wins here, yet the music gets 0, where the lost game above
  // gets 1.
  m.eventQueue.Enqueue<GameEvents::SimpleGameEnded>(QXNetwork::SimpleGameResult::BlackPlayer, m.gameContext);
  Settle();
  EXPECT_THAT(Since(mark), ElementsAre("board.Ended", "music.Ended(0)", "ended.Config(simple 1)", "ended.TransitionIn",
                                       "show(17)", "rematch.Config(simple 1)"));
}

TEST_F(ManagerEventsTest, RematchStartsTheNextGameInTheSameModeFromTheStart) {
  GameManager& m = Start(GameContext(Single(2, eColor_Black)));
  Settle();
  m.RequestRematch();
  EXPECT_FALSE(nextGame);  // shown through the queue, in its turn
  Settle();
  ASSERT_TRUE(nextGame);
  EXPECT_EQ(nextGame->state.mode().gameType, eGameType_Single2);
  EXPECT_EQ(nextGame->state.mode().color, eColor_Black);
  EXPECT_EQ(nextGame->state.state().turn, 0);
  EXPECT_FALSE(nextGame->game);
}

// Two people at one screen can agree a draw or resign; either ends the game with its
// reason, and the game's record is written with the moves played.
TEST_F(ManagerEventsTest, LocalGamesEndByAgreementOrResignationWithTheirRecord) {
  struct Case {
    bool draw;
    const char* status;
    const char* reason;
    const char* result;
  };
  for (const Case& c : {Case{true, "draw", "game_end_reason_agreement", "1/2-1/2"},
                        Case{false, "lost", "game_end_reason_resignation", "0-1"}}) {
    // The fixture's end panel outlives a pass of this loop, so the draw's result would otherwise
    // still be there when the resignation is checked.
    ended->result.reset();
    GameManager& m = Opened();
    // The second call reads the move list again before any frame has run, so it relies on the view
    // applying a move at once, not when it is shown. One move by each side leaves White to move.
    m.gameView->ProcessMove(m.gameView->state()->AvailableMoveList().front());
    m.gameView->ProcessMove(m.gameView->state()->AvailableMoveList().front());
    Settle();
    if (c.draw)
      m.OfferDraw();
    else
      m.Surrender();  // White, to move, gives up
    Settle();
    ASSERT_TRUE(ended->result);
    EXPECT_EQ(ended->result->rawStatus, c.status);
    EXPECT_EQ(ended->reason, c.reason);
    ASSERT_TRUE(m.finishedRecord());
    EXPECT_EQ(m.finishedRecord()->result, c.result);
    EXPECT_EQ(m.finishedRecord()->moves.size(), 2u);
    ASSERT_TRUE(m.recordFile());
    // Takes the record through its file and back. The mode is passed in by the caller, and the
    // moves and the result must survive the round trip.
    const GameRecord back = Pdn::Read(*GameRecords::ReadText(*m.recordFile()), LocalMode());
    EXPECT_EQ(back.moves, m.finishedRecord()->moves);
    EXPECT_EQ(back.result, c.result);
    manager->CleanUp();
    manager.reset();
  }
}

TEST_F(ManagerEventsTest, QuitLeavesForTheMenu) {
  GameManager& m = Opened();
  m.Quit();
  EXPECT_EQ(log.back(), "quit");
}

TEST_F(ManagerEventsTest, ASceneWithoutPresentationStillRunsTheQueue) {
  // The environment is changed before the manager is built from it, so the manager never has a
  // presentation to call.
  GameManager& m = Start(GameContext(LocalMode()), [](GameManager::Environment& env) { env.ui = GameUI(); });
  log.clear();
  Settle();
  EXPECT_TRUE(m.eventQueue.empty());
  EXPECT_THAT(log, ElementsAre("show(15)", "turn(1)"));
  ASSERT_NE(m.players.current, nullptr);
  EXPECT_EQ(m.players.current->color, eColor_White);
}

TEST_F(ManagerEventsTest, CleanUpCleansWhiteThenBlackThenTheViewOnce) {
  GameManager& m = Opened();
  const std::size_t mark = log.size();
  m.CleanUp();
  m.CleanUp();
  EXPECT_THAT(Since(mark), ElementsAre("tiles0.CleanUp(false)", "tiles1.CleanUp(false)"));
  // These events are reached through static calls and outlive the manager, so a handler left
  // behind would still be called in later games.
  EXPECT_EQ(UIEvents::Game::TileGeneratedMove().Count(), 0u);
  EXPECT_EQ(UIEvents::Game::PieceSelected().Count(), 0u);
}

}  // namespace
}  // namespace gametest
