/*
 * Converts moves between the game's step form and the flat square lists used by the engine and on
 * the wire. Both inbound directions check the list's length first and then share FromSquares,
 * which does no checking of its own. Outbound, the engine list is built through checked library
 * calls, while the wire list is appended to directly.
 */
#include "rules/MoveExtensions.h"

#include <algorithm>
#include <stdexcept>

#include "rules/RulesErrors.h"

namespace {

// Both wire and engine lists: a plain move is [start, destination], a capture adds a
// (captured, landing) pair per jump.
Move FromSquares(std::span<const int32_t> squares) {
  Move move{Block(squares[0])};
  if (squares.size() == 2) {
    move.steps.emplace_back(Block(squares[1]));
    return move;
  }
  // [12, 21, 30] gives one step that lands on 30 and eats 21; a lone square gives no steps.
  for (std::size_t i = 1; i + 1 < squares.size(); i += 2)
    move.steps.emplace_back(Block(squares[i + 1]), Block(squares[i]));
  return move;
}

}  // namespace

ZKMovePtr MoveExtensions::ToLogic(const Move& move) {
  ZKError err = ZK_OK;
  ZKMovePtr out(ZKMove_new(&err));
  ThrowIfZKError(err);
  if (!out) throw ZepLogicError(ZK_ERR_NO_MEMORY);
  out->length = 0;
  ThrowIfZKError(ZKMove_add(out.get(), move.start.index()));
  for (const Step& step : move.steps) {
    if (step.eats) ThrowIfZKError(ZKMove_add(out.get(), step.eats->index()));
    ThrowIfZKError(ZKMove_add(out.get(), step.destination.index()));
  }
  return out;
}

std::span<const int32_t> MoveExtensions::Blocks(const ZKMove& move) {
  // A negative length would turn into a huge size in the cast below.
  auto n = std::clamp<int32_t>(move.length, 0, ZK_MOVE_MAX_BLOCKS);
  return {move.blocks, static_cast<std::size_t>(n)};
}

Move MoveExtensions::ToGame(const ZKMove& move) {
  if (move.length < 2 || move.length > ZK_MOVE_MAX_BLOCKS || (move.length > 2 && move.length % 2 == 0))
    throw std::invalid_argument("engine move of length " + std::to_string(move.length));
  return FromSquares(Blocks(move));
}

std::vector<Move> MoveExtensions::ToArray(const ZKMoveList& list) {
  std::vector<Move> moves;
  for (const ZKMoveNode* node = list.head; node != nullptr; node = node->link) moves.push_back(ToGame(node->move));
  return moves;
}

NetMove MoveExtensions::ToNet(const Move& move) {
  if (move.steps.empty()) throw std::logic_error("destination of a move without steps");
  NetMove net;
  net.blocks.push_back(move.start.index());
  // Without a capture only the first step is written, which keeps a plain move at exactly two
  // squares.
  if (!move.appetite()) {
    net.blocks.push_back(move.steps.front().destination.index());
    return net;
  }
  for (const Step& step : move.steps) {
    if (step.eats) net.blocks.push_back(step.eats->index());
    net.blocks.push_back(step.destination.index());
  }
  return net;
}

Move MoveExtensions::ToGame(const NetMove& move) {
  const auto count = move.blocks.size();
  if (count == 0) throw std::invalid_argument("move without squares");
  // With four squares the loop in FromSquares would stop after one pair and silently drop the
  // fourth.
  if (count > 2 && count % 2 == 0) throw std::invalid_argument("move with an incomplete last jump: " + move.ToString());
  return FromSquares(move.blocks);
}
