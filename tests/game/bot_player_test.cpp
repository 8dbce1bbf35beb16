// The bot's worker: the move handed over whole, cancelled results dropped, and clean-up
// waiting for the engine call while the position it reads stays alive.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "game/BotPlayer.h"

namespace {

// Holds every engine call until released; counts calls and returns.
class Gate {
 public:
  // The lambda keeps a pointer to the gate and runs on the bot's worker, so a test declares the
  // gate before the bot and it is destroyed after it.
  GameState::BotFunction Function() {
    return [this](const ZKBoard* board, int32_t difficulty, eColor side, ZKError* err) -> ZKMove* {
      {
        // The lock ends with this inner block, so the engine call below runs without it and
        // several calls can overlap.
        std::unique_lock lock(mutex_);
        ++entered_;
        cv_.notify_all();
        // Each call uses up one permit. Permits are counted, so a Release that comes before the
        // call is not lost, and Release(2) lets two calls through.
        cv_.wait(lock, [this] { return open_ > 0; });
        --open_;
      }
      // Read the position only now, long after the caller's copy may be gone.
      ZKMove* move = ZKBot_calculateBestMove(board, difficulty, side, err);
      // Counted only after the engine has answered, so a test that reads 1 after CleanUp knows the
      // call was waited for. It is atomic because the test reads it without the mutex.
      returned_ += 1;
      return move;
    };
  }
  void Release(int n = 1) {
    std::lock_guard lock(mutex_);
    open_ += n;
    cv_.notify_all();
  }
  // Counts calls that have ever entered, not those still held, so n is a running total for the
  // gate's life.
  void WaitEntered(int n) {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return entered_ >= n; });
  }
  int returned() const { return returned_; }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  int open_ = 0;
  int entered_ = 0;
  std::atomic<int> returned_{0};
};

QXNetwork::Player BotRecord() { return QXNetwork::Player{std::string("bot_1"), std::string("Bot - Level 1"), 0}; }

GameState Start() { return GameState(ZKGameMode{eGameType_Single0, eColor_Black, 0}); }

// There is no time limit: a bot that never delivers its move hangs the test.
void WaitForMove(const BotPlayer& bot) {
  while (!bot.HasNextMove()) std::this_thread::yield();
}

TEST(BotPlayerTest, ThePreparedMoveIsALegalMoveOfTheBotsSide) {
  Gate gate;
  BotPlayer bot(BotRecord(), eColor_White, eGameType_Single0, gate.Function());
  const GameState state = Start();
  bot.PrepareForNextMove(state);
  // The gate is still shut, so the bot cannot have finished yet and this check does not depend on
  // timing.
  EXPECT_TRUE(bot.thinking());
  gate.Release();
  WaitForMove(bot);
  EXPECT_FALSE(bot.thinking());
  const Move move = bot.ConsumeNextMove();
  EXPECT_TRUE(state.Validate(move));
  EXPECT_FALSE(bot.HasNextMove());
  // Consuming emptied the slot, and consuming from an empty slot is an error rather than an empty
  // result.
  EXPECT_THROW(bot.ConsumeNextMove(), std::logic_error);
  bot.CleanUp();
}

TEST(BotPlayerTest, AResultOfACancelledTurnNeverReachesTheSlot) {
  Gate gate;
  BotPlayer bot(BotRecord(), eColor_White, eGameType_Single0, gate.Function());
  bot.PrepareForNextMove(Start());
  // Makes sure the cancel below meets an engine call in progress, not a worker that has yet to
  // start.
  gate.WaitEntered(1);
  EXPECT_TRUE(bot.TurnEnded(std::nullopt));
  EXPECT_FALSE(bot.thinking());
  gate.Release();
  bot.CleanUp();  // the late result has been produced by now
  EXPECT_EQ(gate.returned(), 1);
  EXPECT_FALSE(bot.HasNextMove());
}

TEST(BotPlayerTest, AMoveLeftInTheSlotIsDiscardedWhenTheTurnEnds) {
  Gate gate;
  BotPlayer bot(BotRecord(), eColor_White, eGameType_Single0, gate.Function());
  bot.PrepareForNextMove(Start());
  gate.Release();
  WaitForMove(bot);
  // The computation is already over here, so ending the turn has to clear a finished move, not
  // just cancel a running one.
  bot.TurnEnded(std::nullopt);
  EXPECT_FALSE(bot.HasNextMove());
  bot.CleanUp();
}

TEST(BotPlayerTest, PreparingAgainDropsTheEarlierComputation) {
  Gate gate;
  BotPlayer bot(BotRecord(), eColor_Black, eGameType_Single0, gate.Function());
  const GameState first = Start();
  const Move opening = first.AvailableMoveList().front();
  const GameState second = first.Apply(opening);
  // The opening board with the turn set to 1, which gives Black the move. The bot gets a real
  // question that differs from `second`, where White's opening has been played.
  bot.PrepareForNextMove(GameState(ZKGameState{first.state().board, first.state().mode, eGameStatus_Running, 1, 0}));
  gate.WaitEntered(1);
  bot.PrepareForNextMove(second);
  // Both calls are now inside the engine, so the second did not wait for the first to return, and
  // the first is still running when it is superseded.
  gate.WaitEntered(2);
  gate.Release(2);
  WaitForMove(bot);
  // Only the second position's answer is there.
  EXPECT_TRUE(second.Validate(bot.ConsumeNextMove()));
  bot.CleanUp();
  EXPECT_EQ(gate.returned(), 2);
  EXPECT_FALSE(bot.HasNextMove());
}

TEST(BotPlayerTest, CleanUpWhileThinkingWaitsForTheEngineCallAndOutlivesNothing) {
  Gate gate;
  auto bot = std::make_unique<BotPlayer>(BotRecord(), eColor_White, eGameType_Single0, gate.Function());
  // The caller's position goes away at once; the worker holds its own.
  bot->PrepareForNextMove(Start());
  gate.WaitEntered(1);
  // The delay makes it likely that CleanUp is already blocked when the gate opens. The check below
  // holds in either order, since CleanUp must not return before the engine has.
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    gate.Release();
  });
  bot->CleanUp();
  EXPECT_EQ(gate.returned(), 1);
  bot.reset();
  opener.join();
}

TEST(BotPlayerTest, DestroyingAThinkingBotWaitsToo) {
  Gate gate;
  std::thread opener;
  {
    // No CleanUp is called in this scope, so the destructor alone has to wait for the worker,
    // which still uses the gate.
    BotPlayer bot(BotRecord(), eColor_White, eGameType_Single0, gate.Function());
    bot.PrepareForNextMove(Start());
    gate.WaitEntered(1);
    opener = std::thread([&] { gate.Release(); });
  }
  EXPECT_EQ(gate.returned(), 1);
  opener.join();
}

// A move found at once is still shown as thought about; ending the turn ends the wait.
TEST(BotPlayerTest, AMoveFoundEarlyIsHeldForItsShownThinkingTime) {
  Gate gate;
  // Equal bounds leave no range to pick from: the shown thinking time is 60 seconds.
  const BotPlayer::Pace aMinute{60000, 60000};
  BotPlayer bot(BotRecord(), eColor_White, eGameType_Single0, gate.Function(), aMinute);
  bot.PrepareForNextMove(Start());
  gate.Release();
  while (gate.returned() < 1) std::this_thread::yield();
  // The engine has answered, but the move is being held back, so the bot still counts as thinking.
  EXPECT_TRUE(bot.thinking());
  EXPECT_FALSE(bot.HasNextMove());
  bot.TurnEnded(std::nullopt);
  bot.CleanUp();  // would take the minute if the cancel did not wake the worker
  EXPECT_FALSE(bot.HasNextMove());
}

TEST(BotPlayerTest, EveryLevelShowsAtLeastAThirdOfASecondOfThought) {
  for (eGameType type : {eGameType_Single0, eGameType_Single1, eGameType_Single2, eGameType_Single3, eGameType_Single4}) {
    const BotPlayer::Pace pace = BotPlayer::NaturalPace(type);
    EXPECT_GE(pace.minMs, 300) << type;
    EXPECT_GE(pace.maxMs, pace.minMs) << type;
  }
}

TEST(BotPlayerTest, AnEngineFailureLeavesTheSlotEmpty) {
  BotPlayer bot(BotRecord(), eColor_White, eGameType_Single0,
                [](const ZKBoard*, int32_t, eColor, ZKError* err) -> ZKMove* {
                  *err = ZK_ERR_GAME_OVER;
                  return nullptr;
                });
  bot.PrepareForNextMove(Start());
  // Waits for the failed call, so the slot is inspected after the failure and not before it.
  bot.CleanUp();
  // Unlike ConsumeNextMove, TakeNextMove reports an empty slot by its result and does not throw.
  EXPECT_FALSE(bot.TakeNextMove());
}

TEST(BotPlayerTest, TheEngineIsAskedAtTheGamesLevelForTheBotsColour) {
  // Written on the bot's worker and read by the test, hence atomic.
  std::atomic<int> level{-1};
  std::atomic<int> side{0};
  BotPlayer bot(BotRecord(), eColor_Black, eGameType_Single3,
                [&](const ZKBoard* board, int32_t difficulty, eColor color, ZKError* err) {
                  level = difficulty;
                  side = color;
                  // The requested level is only recorded. The search itself runs at level 0, since
                  // any move will do here.
                  return ZKBot_calculateBestMove(board, 0, color, err);
                });
  // White's first move is applied so that Black, the bot's side, is to move.
  bot.PrepareForNextMove(GameState(ZKGameMode{eGameType_Single3, eColor_White, 0}).Apply(
      GameState(ZKGameMode{eGameType_Single3, eColor_White, 0}).AvailableMoveList().front()));
  WaitForMove(bot);
  EXPECT_EQ(level, 3);
  EXPECT_EQ(side, eColor_Black);
  bot.CleanUp();
}

}  // namespace
