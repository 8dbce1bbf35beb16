/*
 * Guards the slot through which a finished move passes from a player to the manager.
 */
#include "game/GamePlayer.h"

#include <stdexcept>

bool GamePlayer::HasNextMove() const {
  std::lock_guard lock(slotLock);
  return nextMove.has_value();
}

Move GamePlayer::ConsumeNextMove() {
  std::optional<Move> move = TakeNextMove();
  if (!move) throw std::logic_error("ConsumeNextMove on an empty move slot");
  return std::move(*move);
}

std::optional<Move> GamePlayer::TakeNextMove() {
  std::lock_guard lock(slotLock);
  std::optional<Move> move = std::move(nextMove);
  // Moving from an optional leaves it engaged, so without this reset HasNextMove would stay true.
  nextMove.reset();
  return move;
}

void GamePlayer::SetNextMove(std::optional<Move> move) {
  std::lock_guard lock(slotLock);
  nextMove = std::move(move);
}
