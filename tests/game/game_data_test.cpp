// The saved local game: the position on the board and the moves that led there, written by
// the view after every move and undo, counted and removed when the game ends or is
// abandoned, read to continue.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/GameData.h"
#include "game/LocalGameView.h"

namespace gametest {
namespace {

using ::testing::ElementsAre;

// Follows the saved local game through its life: LocalGameView writes it as moves are played and
// undone, and GameData loads it to continue, counts it in the offline statistics or deletes it.
// The tests drive the view directly, without a manager, so no bot runs and the test plays both
// sides. Since the store is shared between views, a test that loops over several games has to
// leave it empty or reset it between rounds.
class GameDataTest : public GameTest {
 protected:
  // Makes a position at a given turn without playing up to it. White moves on even turns, so a
  // turn that does not suit `toMove` is raised by one: 30 with Black to move becomes 31, while 6
  // with White to move stays 6.
  static GameState At(int turn, eGameStatus status, eGameType type = eGameType_Single2, eColor toMove = eColor_White) {
    GameState start(ZKGameMode{type, eColor_White, 15});
    ZKGameState record = start.state();
    // Ply parity decides the side to move.
    record.turn = turn % 2 == (toMove == eColor_Black ? 1 : 0) ? turn : turn + 1;
    record.status = status;
    return GameState(record);
  }

  // Returns the raw text, so the tests compare what was written without going through Load.
  std::optional<std::string> Stored() { return persistence().GetRaw(GameData::GameKey); }
};

// After every move and every undo the store holds exactly the position on the board, and a
// continued game gets its moves back: the same undo stack, the same position.
TEST_F(GameDataTest, EveryMoveAndUndoSavesTheBoardAndContinuingRestoresIt) {
  for (const ZKGameMode mode : {Single(1, eColor_White), LocalMode()}) {
    SCOPED_TRACE(mode.gameType);
    GameEventQueue queue;
    auto view = std::make_unique<LocalGameView>(GameContext(mode), queue);
    EXPECT_FALSE(GameData::HasSavedGame());  // nothing played yet
    for (int i = 0; i < 6; ++i) {
      view->ProcessMove(view->gameState.AvailableMoveList().back());
      EXPECT_EQ(Stored(), GameState::Serialize(view->gameState.state())) << "after move " << i;
    }
    // One undo takes back a move of each side: the six frames become four here and two after the
    // next undo.
    view->Undo();
    EXPECT_EQ(Stored(), GameState::Serialize(view->gameState.state())) << "after an undo";
    view->Undo();
    EXPECT_EQ(view->undoStack.size(), 2u);
    EXPECT_EQ(Stored(), GameState::Serialize(view->gameState.state())) << "after two undos";
    const std::string onBoard = GameState::Serialize(view->gameState.state());
    std::vector<Move> played;
    for (const UndoFrame& f : view->undoStack) played.push_back(f.move);
    // The first view is gone before loading, so whatever the continued game knows comes from the
    // store.
    view.reset();

    std::optional<GameContext> loaded = GameData::Load();
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->game);
    EXPECT_EQ(GameState::Serialize(loaded->state.state()), onBoard);
    ASSERT_TRUE(loaded->history);
    EXPECT_EQ(loaded->history->moves, played);
    GameEventQueue again;
    LocalGameView continued(*loaded, again);
    EXPECT_EQ(GameState::Serialize(continued.gameState.state()), onBoard);
    EXPECT_EQ(continued.undoStack.size(), 2u);
    EXPECT_TRUE(continued.canUndo());
    // The next mode begins by checking that there is no saved game.
    GameData::DeleteSavedGame();
  }
}

// An older save (the position alone) or moves that no longer lead to the position: the
// position still continues, without history.
TEST_F(GameDataTest, APositionWithoutMatchingMovesContinuesWithoutThem) {
  const GameState start(Single(2, eColor_White));
  const GameState after = start.Apply(start.AvailableMoveList().front());
  GameData::Save(after);
  ASSERT_TRUE(GameData::Load());
  EXPECT_FALSE(GameData::Load()->history);
  GameData::Save(after, GameContext::History{start, {}, 0});  // no moves: does not reach `after`
  ASSERT_TRUE(GameData::Load());
  EXPECT_FALSE(GameData::Load()->history);
  // Only the moves entry is spoiled, with text that is valid JSON but has a number as its start.
  // The position has its own key and still loads.
  persistence().Set(GameData::MovesKey, std::string("{\"start\": 5}"));
  ASSERT_TRUE(GameData::Load());
  EXPECT_FALSE(GameData::Load()->history);
  // Here the single move does lead from `start` to `after`, so the history is accepted and its
  // hint count comes back with it.
  GameData::Save(after, GameContext::History{start, {start.AvailableMoveList().front()}, 3});
  ASSERT_TRUE(GameData::Load()->history);
  EXPECT_EQ(GameData::Load()->history->hints, 3);
}

// Resigning or agreeing a draw ends the game at once; the saved game goes.
TEST_F(GameDataTest, ResignationAndAgreedDrawsEndLocalGames) {
  struct Case {
    const char* what;
    ZKGameMode mode;
    // Moves played before the game is ended. Their parity decides who resigns: after 2 it is
    // White, after 3 it is Black, which is "won" because a two-player result is told from White's
    // side.
    int moves;
    bool draw;
    const char* status;
    EndReason reason;
  };
  const Case cases[] = {
      {"single-player resigns", Single(1, eColor_White), 0, false, "lost", EndReason::Resignation},
      {"two players: White to move resigns", LocalMode(), 2, false, "lost", EndReason::Resignation},
      {"two players: Black to move resigns", LocalMode(), 3, false, "won", EndReason::Resignation},
      {"two players agree a draw", LocalMode(), 1, true, "draw", EndReason::Agreement},
  };
  for (const Case& c : cases) {
    GameEventQueue queue;
    LocalGameView view(GameContext(c.mode), queue);
    for (int i = 0; i < c.moves; ++i) view.ProcessMove(view.gameState.AvailableMoveList().front());
    while (!queue.empty()) queue.Dequeue();
    // The queue was drained just above, so the ending must be the first event that follows.
    if (c.draw)
      view.OfferDraw();
    else
      view.Surrender();
    ASSERT_FALSE(queue.empty()) << c.what;
    auto* ended = dynamic_cast<const GameEvents::GameEnded*>(&queue.at(0));
    ASSERT_NE(ended, nullptr) << c.what;
    EXPECT_EQ(ended->gameResult.rawStatus, c.status) << c.what;
    EXPECT_EQ(ended->reason, c.reason) << c.what;
    EXPECT_FALSE(GameData::HasSavedGame()) << c.what;
    // Nothing more happens on a finished game.
    const std::size_t queued = queue.size();
    view.Surrender();
    view.Undo();
    view.ProcessMove(view.gameState.AvailableMoveList().front());
    EXPECT_EQ(queue.size(), queued) << c.what;
  }
  GameEventQueue queue;
  LocalGameView bot(GameContext(Single(0, eColor_White)), queue);
  // A game against the bot refuses a draw offer with an exception instead of ignoring it.
  EXPECT_THROW(bot.OfferDraw(), NotSupportedError);
}

// A game left running at turn 5 is not counted, while at turn 6 it is a loss. In a finished game
// the side to move is the one that lost, so with the human as White, Black to move means a win.
TEST_F(GameDataTest, ProcessCountsOnlyGamesThatReallyHappened) {
  struct Case {
    const char* what;
    int turn;
    eGameStatus status;
    eColor toMove;
    int wins;
    int losses;
  };
  const Case cases[] = {
      {"abandoned at turn 5", 5, eGameStatus_Running, eColor_Black, 0, 0},
      {"abandoned at turn 6", 6, eGameStatus_Running, eColor_White, 0, 1},
      {"drawn", 40, eGameStatus_Tie, eColor_White, 0, 0},
      {"won (the bot to move)", 30, eGameStatus_Winner, eColor_Black, 1, 0},
      {"lost (the human to move)", 30, eGameStatus_Winner, eColor_White, 0, 1},
  };
  for (const Case& c : cases) {
    // Cleared for each row, otherwise the wins and losses of earlier rows would add up.
    data().cachedOfflineStats({});
    // Something has to be stored first, or the check that Process removes it would prove nothing.
    GameData::Save(GameState(Single(2, eColor_White)));
    GameData::Process(At(c.turn, c.status, eGameType_Single2, c.toMove));
    EXPECT_FALSE(GameData::HasSavedGame()) << c.what;
    const QXNetwork::OfflineStats stats = data().cachedOfflineStats();
    EXPECT_EQ(stats.level2.wins, c.wins) << c.what;
    EXPECT_EQ(stats.level2.loses, c.losses) << c.what;
    EXPECT_EQ(stats.level0, QXNetwork::Stat{}) << c.what;
  }
}

TEST_F(GameDataTest, AnAbandonedGameIsCountedOnceWhenTheNextGameStarts) {
  // White is to move by default, so turn 7 becomes 8, which is late enough to count as a loss.
  GameData::Save(At(7, eGameStatus_Running, eGameType_Single4));
  GameData::ProcessSavedGame();
  EXPECT_FALSE(GameData::HasSavedGame());
  EXPECT_EQ(data().cachedOfflineStats().level4.loses, 1);
  // The first call removed the saved game, so this one finds nothing and the loss is not counted
  // twice.
  GameData::ProcessSavedGame();
  EXPECT_EQ(data().cachedOfflineStats().level4.loses, 1);
}

TEST_F(GameDataTest, AStoredTextThatIsNoSavedGame) {
  persistence().Set(GameData::GameKey, std::string("not json"));
  EXPECT_FALSE(GameData::HasSavedGame());
  persistence().Set(GameData::GameKey, std::string("{\"board\":\"1;2\"}"));
  // This text is valid JSON, so it passes for a saved game until Load tries to read its board and
  // throws.
  EXPECT_TRUE(GameData::HasSavedGame());
  EXPECT_THROW(GameData::Load(), std::invalid_argument);
  // Starting a new game drops it instead of failing every time.
  GameData::ProcessSavedGame();
  EXPECT_FALSE(GameData::HasSavedGame());
  // The unreadable game is dropped without being counted as a loss.
  EXPECT_EQ(data().cachedOfflineStats(), QXNetwork::OfflineStats{});
}

// Which moves crown a piece, told by the view before it applies them.
TEST_F(GameDataTest, OnlyAManReachingAnEndRowIsPromoted) {
  struct Case {
    const char* what;
    // One bit per square, at row * 8 + column, so Block(6, 1) is bit 49. A king has its bit in
    // `kings` as well as in its colour's board.
    uint64_t white, black, kings;
    int turn;
    Move move;
    bool promotes;
  };
  const Case cases[] = {
      {"white man, plain move", 1ull << Block(6, 1).index(), 1ull << Block(3, 5).index(), 0, 0,
       Move(Block(6, 1), {Step(Block(7, 2))}), true},
      {"black man at the end of a capture", 1ull << Block(1, 1).index(), 1ull << Block(2, 2).index(), 0, 1,
       Move(Block(2, 2), {Step(Block(0, 0), Block(1, 1))}), true},
      {"white king onto the far row", 1ull << Block(6, 1).index(), 1ull << Block(3, 5).index(),
       1ull << Block(6, 1).index(), 0, Move(Block(6, 1), {Step(Block(7, 0))}), false},
      {"white man elsewhere", 1ull << Block(2, 2).index(), 1ull << Block(6, 6).index(), 0, 0,
       Move(Block(2, 2), {Step(Block(3, 3))}), false},
  };
  for (const Case& c : cases) {
    ZKGameState record{};
    record.board = ZKBoard{c.white, c.black, c.kings};
    record.mode = LocalMode();
    // The turn's parity must match the moving piece: 0 for White's rows, 1 for Black's capture.
    // With the wrong side to move the move would not validate.
    record.turn = c.turn;
    GameEventQueue queue;
    LocalGameView view(GameContext(record), queue);
    while (!queue.empty()) queue.Dequeue();
    ASSERT_TRUE(view.gameState.Validate(c.move)) << c.what;
    view.ProcessMove(c.move);
    // The flag is kept with the undo frame because the finished move alone does not tell whether
    // the piece was already a king.
    EXPECT_EQ(view.undoStack.back().promotes, c.promotes) << c.what;
    std::vector<std::string> kinds;
    // Entry 0 is the move itself and a promotion comes right after it, so entry 1 is the one to
    // check. In the capture row this holds even though White's last piece is taken.
    for (std::size_t i = 0; i < queue.size(); ++i) kinds.push_back(queue.at(i).ToString());
    if (c.promotes)
      EXPECT_EQ(kinds.at(1), "Promote(" + c.move.destination().ToString() + ")") << c.what;
    else
      EXPECT_EQ(kinds.at(1).rfind("Promote", 0), std::string::npos) << c.what;
  }
}

TEST_F(GameDataTest, AnIllegalMoveLeavesTheViewAsItWas) {
  GameEventQueue queue;
  LocalGameView view(GameContext(Single(0, eColor_White)), queue);
  // A new view may already have queued events, so the count is compared with this one and not with
  // zero.
  const std::size_t queued = queue.size();
  // A two-square jump that names no captured piece. It is rejected before the view records an undo
  // frame, queues an event or saves, which the three checks below confirm.
  EXPECT_THROW(view.ProcessMove(Move(Block(2, 0), {Step(Block(4, 2))})), std::out_of_range);
  EXPECT_TRUE(view.undoStack.empty());
  EXPECT_EQ(queue.size(), queued);
  EXPECT_FALSE(GameData::HasSavedGame());
}

}  // namespace
}  // namespace gametest
