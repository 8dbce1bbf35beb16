/*
 * Holds the steps between receiving a move and showing it. FromServer turns a network move into a
 * legal game move or nothing; Apply advances the position, logs it and queues the board events.
 */
#include "game/PlayedMove.h"

#include <cstdio>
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
  // Asked before the position is replaced, because Promotes looks for the man on the move's start
  // square.
  const bool promotes = Promotes(state, move);
  state = state.Apply(move);
  // What a player saw, move by move: a watched or online game can be compared with the played one.
  G::Log().Info("Move applied: " + MoveText(move) + " -> " + PositionText(state));
  queue.Enqueue<GameEvents::Move>(move, state);
  if (promotes) queue.Enqueue<GameEvents::Promote>(move.destination());
  return promotes;
}

std::optional<Move> FromServer(const GameState& state, const NetMove& netMove) {
  std::optional<Move> move;
  try {
    // An unreadable move and an illegal one both come back empty; only the unreadable one is
    // logged here.
    move = MoveExtensions::ToGame(netMove);
  } catch (const std::invalid_argument& e) {
    G::Log().Warn(std::string("server move unreadable: ") + e.what());
  }
  if (move && !state.Validate(*move)) move.reset();
  return move;
}

std::string MoveText(const Move& move) {
  std::string text = std::to_string(move.start.index());
  // One joint serves the whole move, chosen by whether it captures.
  const char* joint = move.appetite() ? "x" : "-";
  for (const Step& step : move.steps) text += joint + std::to_string(step.destination.index());
  return text;
}

std::string PositionText(const GameState& state) {
  const ZKGameState& record = state.state();
  // Three 18-character masks, three spaces, "ply=" and up to 11 characters of number need 73 bytes
  // with the terminator, so the text fits.
  char text[96];
  std::snprintf(text, sizeof text, "w=%016llx b=%016llx k=%016llx ply=%d",
                static_cast<unsigned long long>(record.board.whitePieces),
                static_cast<unsigned long long>(record.board.blackPieces),
                static_cast<unsigned long long>(record.board.kingPieces), static_cast<int>(record.turn));
  return text;
}

}  // namespace PlayedMove
