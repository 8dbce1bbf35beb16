// The computer opponent. Each move is computed on a worker thread of its own, started
// when the bot should get ready; the result is handed over through the move slot.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game/GamePlayer.h"

class BotPlayer final : public GamePlayer {
 public:
  // The engine's bot by default; tests pass their own.
  BotPlayer(eColor color, eGameType gameType, GameState::BotFunction bot = &ZKBot_calculateBestMove);
  // The same with an explicit record (no stored configuration needed).
  BotPlayer(QXNetwork::Player player, eColor color, eGameType gameType,
            GameState::BotFunction bot = &ZKBot_calculateBestMove);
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

  void Run(const std::shared_ptr<Job>& job, GameState gameState);
  void CancelCurrent();
  // Joins the workers that have already returned.
  void ReapFinished();
  void JoinAll();

  GameState::BotFunction bot_;
  std::shared_ptr<Job> current_;  // the worker whose move will be played
  std::vector<Worker> workers_;   // every thread not yet joined, current_ among them
};
