// Whole games through the manager, driven frame by frame with the board stand-ins: a
// level 0 bot against a scripted human, two people on one device, and undo.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "GameFixture.h"
#include "game/BotPlayer.h"
#include "game/GameData.h"
#include "game/HumanPlayer.h"
#include "game/LocalGameView.h"
#include "rules/MoveExtensions.h"

namespace gametest {
namespace {

using ::testing::ElementsAre;

// A bot entry that answers only when the test lets it, with the engine's level 0 move.
class GatedBot {
 public:
  GameState::BotFunction Function() {
    return [this](const ZKBoard* board, int32_t, eColor side, ZKError* err) -> ZKMove* {
      std::unique_lock lock(mutex_);
      ++asked_;
      cv_.wait(lock, [this] { return open_ > 0; });
      --open_;
      lock.unlock();
      return ZKBot_calculateBestMove(board, 0, side, err);
    };
  }
  void Release() {
    std::lock_guard lock(mutex_);
    ++open_;
    cv_.notify_all();
  }
  int asked() {
    std::lock_guard lock(mutex_);
    return asked_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  int open_ = 0;
  int asked_ = 0;
};

class LocalGameTest : public GameTest {
 protected:
  LocalGameView& view() { return dynamic_cast<LocalGameView&>(*manager->gameView); }
  FakePieces& pieces() { return *sprites->made; }

  // The human whose turn is open, if any.
  HumanPlayer* OpenHuman() { return dynamic_cast<HumanPlayer*>(manager->players.current); }

  // The open human walks a legal move (picked by `pick` from the turn's list).
  bool WalkIfHumanTurn(std::size_t pick) {
    HumanPlayer* human = OpenHuman();
    if (!human || human->HasNextMove() || !manager->eventQueue.empty() || tweens.IsAnyTweening()) return false;
    auto* tiles = dynamic_cast<FakeTiles*>(human->tilesController());
    if (tiles->generated) return false;
    const std::vector<Move>& moves = pieces().available;
    if (moves.empty()) return false;
    tiles->Walk(moves[pick % moves.size()]);
    return true;
  }

  void WalkMove(const Move& move) {
    ASSERT_NE(OpenHuman(), nullptr);
    ASSERT_TRUE(view().gameState.Validate(move)) << move.ToString();
    dynamic_cast<FakeTiles*>(OpenHuman()->tilesController())->Walk(move);
  }

  // Frames until the game-ended panel is configured; humans pick moves by `seed`.
  int PlayToTheEnd(std::size_t seed, int limit = 400000) {
    int frames = 0;
    std::size_t n = 0;
    // Frames spent waiting on the bot's thread are not counted: a loaded machine may take a
    // while to run it. The wall clock bounds the wait instead.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!ended->result && frames < limit && std::chrono::steady_clock::now() < deadline) {
      if (WalkIfHumanTurn(seed * 31 + n * 7)) ++n;
      Frame();
      auto* bot = dynamic_cast<BotPlayer*>(manager->players.current);
      if (bot && bot->thinking()) {
        std::this_thread::yield();
        continue;
      }
      ++frames;
    }
    return frames;
  }

  int CountOf(const std::string& prefix) const {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
  }
};

TEST_F(LocalGameTest, ALevelZeroGameAgainstAScriptedHumanRunsToItsEnd) {
  Start(GameContext(Single(0, eColor_White)));
  PlayToTheEnd(3);
  ASSERT_TRUE(ended->result) << "the game did not end";
  Settle();

  const GameState& final = view().gameState;
  ASSERT_NE(final.status(), eGameStatus_Running);
  const char* expected = final.status() == eGameStatus_Tie ? "draw" : final.turn() == eColor_White ? "lost" : "won";
  EXPECT_EQ(ended->result->rawStatus, expected);
  EXPECT_TRUE(ended->result->rematchAvailable);
  // The piece layer followed every move: same squares as the final position.
  EXPECT_EQ(pieces().Occupied(), final.state().board.whitePieces | final.state().board.blackPieces);
  // The human's walked moves were not animated again; every bot move was.
  const int moves = static_cast<int>(view().undoStack.size());
  EXPECT_GT(moves, 10);
  EXPECT_EQ(CountOf("pieces.Apply"), moves);
  EXPECT_EQ(CountOf("pieces.AnimateMove"), moves / 2);
  // A finished single-player game is counted once and its saved game is gone.
  EXPECT_FALSE(GameData::HasSavedGame());
  const QXNetwork::OfflineStats stats = data().cachedOfflineStats();
  if (final.status() == eGameStatus_Tie) {
    EXPECT_EQ(stats, QXNetwork::OfflineStats{});
  } else {
    EXPECT_NE(stats, QXNetwork::OfflineStats{});
  }
  // The camera stayed where it was flipped.
  EXPECT_EQ(CountOf("camera.Rotate"), 0);
}

TEST_F(LocalGameTest, TwoPeopleOnOneDeviceTakeTurnsAndTheCameraFollows) {
  Start(GameContext(LocalMode()));
  PlayToTheEnd(5);
  ASSERT_TRUE(ended->result) << "the game did not end";
  const GameState& final = view().gameState;
  const char* expected = final.status() == eGameStatus_Tie ? "draw" : final.turn() == eColor_White ? "lost" : "won";
  // Told from White's side.
  EXPECT_EQ(ended->result->rawStatus, expected);
  EXPECT_EQ(CountOf("pieces.AnimateMove"), 0);
  // Each new turn swings the camera to the side to move, alternately.
  std::vector<std::string> rotations;
  for (const std::string& e : log)
    if (e.rfind("camera.Rotate", 0) == 0) rotations.push_back(e);
  ASSERT_GE(rotations.size(), 2u);
  for (std::size_t i = 0; i < rotations.size(); ++i)
    EXPECT_EQ(rotations[i], i % 2 == 0 ? "camera.Rotate(false)" : "camera.Rotate(true)") << i;
  // Each side walked with its own tiles controller; nothing is saved or counted.
  EXPECT_EQ(tilePool->made.size(), 2u);
  EXPECT_FALSE(GameData::HasSavedGame());
  EXPECT_EQ(data().cachedOfflineStats(), QXNetwork::OfflineStats{});
}

TEST_F(LocalGameTest, OnlyTheHumanWhoseTurnIsOpenTakesAWalkedMove) {
  GameManager& m = Start(GameContext(LocalMode()));
  Settle();
  auto* white = dynamic_cast<HumanPlayer*>(m.players.white);
  auto* black = dynamic_cast<HumanPlayer*>(m.players.black);
  EXPECT_TRUE(white->subscribed());
  EXPECT_FALSE(black->subscribed());
  ASSERT_TRUE(WalkIfHumanTurn(0));
  EXPECT_TRUE(white->HasNextMove());
  EXPECT_FALSE(black->HasNextMove());
}

TEST_F(LocalGameTest, ABotMoveReadyEarlyWaitsForTheBotsTurnToOpen) {
  GatedBot bot;
  GameManager& m = Start(GameContext(Single(0, eColor_Black)),
                         [&](GameManager::Environment& env) { env.bot = bot.Function(); });
  auto* botPlayer = dynamic_cast<BotPlayer*>(m.players.white);
  ASSERT_NE(botPlayer, nullptr);
  // Reload makes the side to move get ready before NewTurn opens its turn.
  while (m.eventQueue.size() > 1) Frame();
  EXPECT_EQ(m.eventQueue.at(0).ToString(), "NewTurn");
  EXPECT_TRUE(botPlayer->thinking());
  bot.Release();
  while (!botPlayer->HasNextMove()) std::this_thread::yield();
  // The move waits in the slot while the redraw still animates.
  while (!m.eventQueue.empty()) {
    EXPECT_TRUE(view().undoStack.empty());
    Frame();
  }
  EXPECT_EQ(m.players.current, botPlayer);
  Frame();
  EXPECT_EQ(view().undoStack.size(), 1u);
  EXPECT_FALSE(botPlayer->HasNextMove());
}

TEST_F(LocalGameTest, UndoWithOneFrameDoesNothingAndWithTwoRestoresTheStart) {
  GameManager& m = Start(GameContext(LocalMode()));
  Settle();
  const GameState start = view().gameState;
  ASSERT_TRUE(WalkIfHumanTurn(0));
  Settle();
  m.Undo();
  Settle();
  EXPECT_EQ(view().undoStack.size(), 1u);
  EXPECT_EQ(view().gameState.state().turn, 1);

  ASSERT_TRUE(WalkIfHumanTurn(0));
  Settle();
  const Move first = view().undoStack[0].move, second = view().undoStack[1].move;
  const std::size_t mark = log.size();
  m.Undo();
  Frame();  // runs the view's undo
  EXPECT_THAT(Since(mark), ElementsAre("undoState(false)"));
  std::vector<std::string> kinds;
  for (std::size_t i = 0; i < m.eventQueue.size(); ++i) kinds.push_back(m.eventQueue.at(i).ToString());
  EXPECT_THAT(kinds, ElementsAre("Undo" + second.ToString(), "Undo" + first.ToString(), "NewTurn", "Invoke"));
  Settle();
  EXPECT_TRUE(view().undoStack.empty());
  EXPECT_EQ(view().gameState.state().board.whitePieces, start.state().board.whitePieces);
  EXPECT_EQ(view().gameState.state().board.blackPieces, start.state().board.blackPieces);
  EXPECT_EQ(view().gameState.turn(), eColor_White);
  // White's open turn ended; the pieces went back most recent first.
  EXPECT_THAT(Since(mark), ElementsAre("undoState(false)", "tiles0.Reset", "pieces.Undo" + second.ToString(),
                                       "pieces.AnimateMoveBack" + second.ToString(), "pieces.Undo" + first.ToString(),
                                       "pieces.AnimateMoveBack" + first.ToString(), "pieces.AssignAvailableMoves(7)",
                                       "turn(1)", "tiles0.Reset", "camera.Rotate(false)", "undoState(false)"));
  EXPECT_EQ(pieces().Occupied(), start.state().board.whitePieces | start.state().board.blackPieces);
}

// A white man one step from the far row, kings elsewhere: the crowning move and its undo.
ZKGameState CrowningPosition(eGameType type) {
  ZKGameState record{};
  // White men on (6, 1) and (0, 0); black men on (7, 7) and (5, 5), out of reach.
  record.board.whitePieces = (1ull << (6 * 8 + 1)) | (1ull << 0);
  record.board.blackPieces = (1ull << (7 * 8 + 7)) | (1ull << (5 * 8 + 5));
  record.board.kingPieces = 0;
  record.mode = ZKGameMode{type, eColor_White, 0};
  record.status = eGameStatus_Running;
  record.turn = 10;
  return record;
}

TEST_F(LocalGameTest, ACrowningMoveIsPromotedAndItsUndoDemotesThePiece) {
  GameManager& m = Start(GameContext(CrowningPosition(eGameType_Local)));
  Settle();
  const Move crown(Block(6, 1), {Step(Block(7, 2))});
  WalkMove(crown);
  Frame();  // the move goes to the view, and its Move event is shown at once
  EXPECT_EQ(log.back(), "pieces.Apply" + crown.ToString());
  std::vector<std::string> kinds;
  for (std::size_t i = 0; i < m.eventQueue.size(); ++i) kinds.push_back(m.eventQueue.at(i).ToString());
  EXPECT_THAT(kinds, ElementsAre("Promote(7, 2)", "NewTurn", "Invoke"));
  ASSERT_TRUE(view().undoStack.back().promotes);
  Settle();
  ASSERT_TRUE(WalkIfHumanTurn(0));
  Frame();
  EXPECT_FALSE(view().undoStack.back().promotes);
  Settle();
  const std::size_t mark = log.size();
  m.Undo();
  Settle();
  EXPECT_EQ(std::count(log.begin() + static_cast<std::ptrdiff_t>(mark), log.end(), "pieces.Demote(" +
                           std::to_string(pieces().live.at(Block(6, 1).index())) + ")"),
            1);
}

// The undo button follows the game: off while the bot is to move or nothing can be taken
// back, on in the player's turn once each side has moved.
TEST_F(LocalGameTest, UndoIsOfferedOnThePlayersTurnOnceBothSidesHaveMoved) {
  std::vector<bool> offered;
  const auto token = UIEvents::Game::UndoStateChanged().Subscribe([&](bool on) { offered.push_back(on); });
  GatedBot bot;
  GameManager& m = Start(GameContext(Single(0, eColor_White)),
                         [&](GameManager::Environment& env) { env.bot = bot.Function(); });
  Settle();
  ASSERT_TRUE(WalkIfHumanTurn(0));
  Settle();
  EXPECT_EQ(offered, std::vector<bool>{false});
  bot.Release();
  while (!m.players.current->HasNextMove()) std::this_thread::yield();
  Settle();
  EXPECT_EQ(offered, (std::vector<bool>{false, true}));
  UIEvents::Game::UndoStateChanged().Unsubscribe(token);
}

TEST_F(LocalGameTest, UndoDuringTheBotsTurnIsRefusedAndTheBotStillPlays) {
  GatedBot bot;
  GameManager& m = Start(GameContext(Single(0, eColor_White)),
                         [&](GameManager::Environment& env) { env.bot = bot.Function(); });
  Settle();
  ASSERT_TRUE(WalkIfHumanTurn(0));
  Settle();
  bot.Release();
  while (!m.players.current->HasNextMove()) std::this_thread::yield();
  Settle();
  ASSERT_TRUE(WalkIfHumanTurn(1));
  Settle();
  auto* botPlayer = dynamic_cast<BotPlayer*>(m.players.black);
  ASSERT_EQ(m.players.current, botPlayer);
  ASSERT_TRUE(botPlayer->thinking());
  ASSERT_EQ(view().undoStack.size(), 3u);

  const std::size_t mark = log.size();
  m.Undo();
  Settle();
  EXPECT_EQ(view().undoStack.size(), 3u);
  EXPECT_TRUE(Since(mark).empty());
  EXPECT_EQ(m.players.current, botPlayer);
  // The bot's turn was left alone: its move arrives and is played.
  bot.Release();
  while (!botPlayer->HasNextMove()) std::this_thread::yield();
  Settle();
  EXPECT_EQ(view().undoStack.size(), 4u);
  EXPECT_EQ(m.players.current, m.players.white);
  // Now in the human's turn the undo takes back one move of each side.
  m.Undo();
  Settle();
  EXPECT_EQ(view().undoStack.size(), 2u);
  EXPECT_EQ(view().gameState.turn(), eColor_White);
  EXPECT_EQ(m.players.current, m.players.white);
}

TEST_F(LocalGameTest, UndoAfterTheGameEndedChangesNothing) {
  // White walks into a forced capture that leaves Black without pieces.
  ZKGameState record{};
  record.board.whitePieces = 1ull << Block(2, 2).index();
  record.board.blackPieces = 1ull << Block(5, 5).index();
  record.mode = ZKGameMode{eGameType_Local, eColor_White, 0};
  record.turn = 20;
  GameManager& m = Start(GameContext(record));
  Settle();
  WalkMove(Move(Block(2, 2), {Step(Block(3, 3))}));
  Settle();
  WalkMove(Move(Block(5, 5), {Step(Block(4, 4))}));
  Settle();
  WalkMove(Move(Block(3, 3), {Step(Block(5, 5), Block(4, 4))}));
  Settle();
  ASSERT_TRUE(ended->result);
  EXPECT_EQ(ended->result->rawStatus, "won");
  ASSERT_EQ(view().undoStack.size(), 3u);
  m.Undo();
  Settle();
  EXPECT_EQ(view().undoStack.size(), 3u);
  EXPECT_EQ(view().gameState.status(), eGameStatus_Winner);
  EXPECT_EQ(m.players.current, nullptr);
}

TEST_F(LocalGameTest, LeavingWhileTheBotThinksWaitsForItsEngineCall) {
  GatedBot bot;
  GameManager& m = Start(GameContext(Single(0, eColor_Black)),
                         [&](GameManager::Environment& env) { env.bot = bot.Function(); });
  Settle();
  auto* botPlayer = dynamic_cast<BotPlayer*>(m.players.white);
  ASSERT_TRUE(botPlayer->thinking());
  while (bot.asked() == 0) std::this_thread::yield();
  std::thread opener([&] { bot.Release(); });
  m.CleanUp();
  EXPECT_FALSE(botPlayer->thinking());
  EXPECT_FALSE(botPlayer->HasNextMove());
  manager.reset();
  opener.join();
}

}  // namespace
}  // namespace gametest

namespace gametest {
namespace {

using LocalGameHintTest = GameTest;

// A hint on the player's turn marks a legal move of the position and is counted in the
// record; none is given on the bot's turn or in a game between two people.
TEST_F(LocalGameHintTest, AHintMarksALegalMoveAndIsCounted) {
  Start(GameContext(Single(0, eColor_White)));
  Settle();
  manager->Hint();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!marks->hint && std::chrono::steady_clock::now() < deadline) Frame();
  ASSERT_TRUE(marks->hint) << "no hint came";
  const LocalGameView& view = dynamic_cast<const LocalGameView&>(*manager->gameView);
  EXPECT_TRUE(view.gameState.Validate(*marks->hint));
  EXPECT_EQ(view.hints, 1);
  EXPECT_EQ(manager->Record("*").Tag("Hints"), "1");
  // A move clears it.
  dynamic_cast<FakeTiles*>(dynamic_cast<HumanPlayer*>(manager->players.current)->tilesController())->Walk(*marks->hint);
  Settle();
  EXPECT_FALSE(marks->hint);
}

TEST_F(LocalGameHintTest, TwoPlayersGetNoHint) {
  Start(GameContext(LocalMode()));
  Settle();
  manager->Hint();
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_FALSE(marks->hint);
  EXPECT_EQ(dynamic_cast<const LocalGameView&>(*manager->gameView).hints, 0);
}

}  // namespace
}  // namespace gametest
