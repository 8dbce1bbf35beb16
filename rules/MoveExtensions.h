// Conversions between Move and its engine (ZKMove, ZKMoveList) and wire (NetMove) forms.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "rules/Move.h"
#include "rules/NetMove.h"
#include "rules/zeplogic/zeplogic.h"

struct ZKMoveDeleter {
  void operator()(ZKMove* move) const noexcept { ZKMove_delete(move); }
};
using ZKMovePtr = std::unique_ptr<ZKMove, ZKMoveDeleter>;

struct ZKMoveListDeleter {
  void operator()(ZKMoveList* list) const noexcept { ZKMoveList_free(list); }
};
using ZKMoveListPtr = std::unique_ptr<ZKMoveList, ZKMoveListDeleter>;

struct MoveExtensions {
  // [start, destination] or [start, eats1, landing1, ...]; ZepLogicError when the move does
  // not fit a ZKMove.
  static ZKMovePtr ToLogic(const Move& move);
  // std::invalid_argument for a length a ZKMove never has (below 2, above its capacity, or
  // an even count above 2), so nothing past the move is read.
  static Move ToGame(const ZKMove& move);
  // The squares of the move, `length` of them (clamped to the array).
  static std::span<const int32_t> Blocks(const ZKMove& move);
  // Every move of the list, in list order.
  static std::vector<Move> ToArray(const ZKMoveList& list);

  // std::logic_error for a move without steps.
  static NetMove ToNet(const Move& move);
  // std::invalid_argument for an empty list or an even count above 2; one entry gives a
  // move without steps.
  static Move ToGame(const NetMove& move);
};
