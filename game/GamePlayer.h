// One side of a game: a human here, the bot, or a player on the server. The manager tells
// it when to get ready and when its turn starts and ends, and takes its finished move out
// of its move slot. A player never applies a move itself.
#pragma once

#include <mutex>
#include <utility>
#include <optional>

#include "net/records/Player.h"
#include "rules/GameState.h"
#include "rules/Move.h"
#include "rules/zeplogic/zeplogic.h"

class GamePlayer {
 public:
  GamePlayer(QXNetwork::Player player, eColor color) : color(color), player(std::move(player)) {}
  virtual ~GamePlayer() = default;
  GamePlayer(const GamePlayer&) = delete;
  GamePlayer& operator=(const GamePlayer&) = delete;

  const eColor color;
  const QXNetwork::Player player;

  virtual void PrepareForNextMove(const GameState& gameState) = 0;
  virtual void TurnStarted() = 0;
  // Whether the manager must still animate `move` (absent: the turn ended without one).
  virtual bool TurnEnded(const std::optional<Move>& move) = 0;
  virtual void CleanUp() = 0;

  // The slot holds a finished move.
  bool HasNextMove() const;
  // The slot's move, the slot emptied; std::logic_error when it is empty.
  Move ConsumeNextMove();
  // The slot's move if there is one, the slot emptied either way.
  virtual std::optional<Move> TakeNextMove();

 protected:
  // The slot is written by a bot's worker too: every access holds this lock.
  void SetNextMove(std::optional<Move> move);
  mutable std::mutex slotLock;
  std::optional<Move> nextMove;  // guarded by slotLock
};
