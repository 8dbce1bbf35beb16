#include "game/PlayedMove.h"

#include <stdexcept>
#include <string>

#include "app/G.h"
#include "app/log/Logger.h"
#include "rules/MoveExtensions.h"

namespace PlayedMove {

bool Promotes(const GameState& state, const Move& move) {
  const ZKPiece piece = state.board()[static_cast<std::size_t>(move.start.index())];
  return move.destination().kingability() && piece.type == ePieceType_Reg;
}

bool Apply(GameState& state, const Move& move, GameEventQueue& queue) {
  const bool promotes = Promotes(state, move);
  state = state.Apply(move);
  queue.Enqueue<GameEvents::Move>(move, state);
  if (promotes) queue.Enqueue<GameEvents::Promote>(move.destination());
  return promotes;
}

std::optional<Move> FromServer(const GameState& state, const NetMove& netMove) {
  std::optional<Move> move;
  try {
    move = MoveExtensions::ToGame(netMove);
  } catch (const std::invalid_argument& e) {
    G::Log().Warn(std::string("server move unreadable: ") + e.what());
  }
  if (move && !state.Validate(*move)) move.reset();
  return move;
}

}  // namespace PlayedMove
