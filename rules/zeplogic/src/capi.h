// Conversions between the C records and the generator's types.
#pragma once

#include "rules/zeplogic/src/movegen.h"
#include "rules/zeplogic/zeplogic.h"

namespace zk {

inline void SetError(ZKError* err, ZKError code) {
  if (err) *err = code;
}

inline Position ToPosition(const ZKBoard& board, eColor side) {
  // Outside boards may claim a square for both sides; no real board does, and the engine
  // holds one piece a square, so such a square holds neither.
  const uint64_t both = board.whitePieces & board.blackPieces;
  Position p;
  p.white = board.whitePieces & ~both;
  p.black = board.blackPieces & ~both;
  p.kings = board.kingPieces & (p.white | p.black);
  p.toMove = side == eColor_Black ? Black : White;
  return p;
}

// [start, destination] for a step, [start, taken1, landing1, ...] for a capture.
inline void ToZKMove(const MoveRec& m, ZKMove& out) {
  out.length = 0;
  out.blocks[out.length++] = m.from;
  if (m.jumps == 0) {
    out.blocks[out.length++] = m.to;
    return;
  }
  for (int i = 0; i < m.jumps; ++i) {
    out.blocks[out.length++] = m.taken[i];
    out.blocks[out.length++] = m.landing[i];
  }
}

static_assert(1 + 2 * kMaxCaptures <= ZK_MOVE_MAX_BLOCKS, "the longest capture must fit a ZKMove");

}  // namespace zk
