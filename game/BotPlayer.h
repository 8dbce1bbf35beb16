// The computer opponent. Each move is computed on a worker thread of its own, started
// when the bot should get ready; the result is handed over through the move slot.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/GamePlayer.h"

class BotPlayer final : public GamePlayer {
 public:
  // Least time a move is shown as thought about, drawn evenly from [minMs, maxMs] per
  // move: the low levels find their moves in milliseconds, which no one would take for
  // thinking. Zero hands every move over as soon as it is found (tests).
  struct Pace {
    int minMs;
    int maxMs;
  };
  static constexpr Pace kInstant{0, 0};
  static Pace NaturalPace(eGameType gameType);

  // The engine's bot by default; tests pass their own.
  BotPlayer(eColor color, eGameType gameType, GameState::BotFunction bot = &ZKBot_calculateBestMove);
  // The same with an explicit record (no stored configuration needed).
  BotPlayer(QXNetwork::Player player, eColor color, eGameType gameType,
            GameState::BotFunction bot = &ZKBot_calculateBestMove, Pace pace = kInstant);
  // Waits for every engine call still running.
  ~BotPlayer() override;

  const eGameType gameType;

  // Starts a worker on its own hold of `gameState` (any earlier one is cancelled).
  void PrepareForNextMove(const GameState& gameState) override;
  void TurnStarted() override {}
  // Cancels the worker and empties the slot.
  bool TurnEnded(const std::optional<Move>& move) override;
  // Waits until every worker has returned from the engine, then drops them.
  void CleanUp() override;
  std::optional<Move> TakeNextMove() override;

  // A worker is computing a move that will be played.
  bool thinking() const;

 private:
  // One computation; shared with its thread, which may outlive a cancel.
  struct Job {
    std::atomic<bool> done{false};
    bool cancelled = false;             // guarded by the player's slotLock
    std::optional<std::string> failure;  // guarded by the player's slotLock
  };
  struct Worker {
    std::shared_ptr<Job> job;
    std::thread thread;
  };

  void Run(const std::shared_ptr<Job>& job, GameState gameState, std::chrono::steady_clock::time_point shownUntil);
  void CancelCurrent();
  // Joins the workers that have already returned.
  void ReapFinished();
  void JoinAll();

  GameState::BotFunction bot_;
  Pace pace_;
  std::mt19937 paceRandom_{std::random_device{}()};
  std::condition_variable cancelled_;  // wakes a worker holding its move back, with slotLock
  std::shared_ptr<Job> current_;  // the worker whose move will be played
  std::vector<Worker> workers_;   // every thread not yet joined, current_ among them
};
