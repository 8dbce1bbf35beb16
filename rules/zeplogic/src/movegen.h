// Bitboard move generation for Brazilian draughts: the core shared by the C interface,
// perft and the bot. Square i = row * 8 + col, bit i of a mask; dark squares have
// (row + col) even; White starts on rows 0-2 and moves toward row 7.
#pragma once

#include <cstdint>

namespace zk {

enum Side : uint8_t { White = 0, Black = 1 };

struct Position {
  uint64_t white = 0;
  uint64_t black = 0;
  uint64_t kings = 0;
  Side toMove = White;
};

constexpr int kMaxCaptures = 16;  // never more than 12 in a real game; the cap keeps odd boards in bounds

// One move. A plain step has jumps == 0; a capture lists its landing squares and the
// squares it captured, in order.
struct MoveRec {
  uint8_t from = 0;
  uint8_t to = 0;
  uint8_t jumps = 0;
  uint8_t landing[kMaxCaptures] = {};
  uint8_t taken[kMaxCaptures] = {};
  uint64_t captured = 0;  // mask of the taken squares
};

constexpr int kMaxMoves = 256;

// Filled by GenerateMoves; `overflow` is set when a position has more paths than fit
// (only contrived boards do), never writing past the buffer.
struct MoveList {
  int count = 0;
  bool overflow = false;
  MoveRec moves[kMaxMoves];
};

Position StartPosition();

// Legal moves of the side to move (majority capture applied). With `unique`, moves with
// the same from, to and captured set are listed once (what a search needs), keeping the
// first path found; otherwise every capture path is listed (what a player walks).
// Allocation-free and reentrant. Boards no game reaches are handled without harm: pieces
// on light squares move on their own diagonals, a square in both colour masks counts as
// the mover's, and a capture stops growing at kMaxCaptures jumps.
void GenerateMoves(const Position& pos, MoveList& out, bool unique);

// The position after a legal move: captured pieces removed, a man crowned only when the
// move ends on the far row, side to move switched. Draw counters are not this layer's.
Position MakeMove(const Position& pos, const MoveRec& move);

// Leaf count at `depth` (bulk counted at the last ply); 1 for depth <= 0. Makes one
// MoveList per ply up front, so it allocates once per call, never per node.
uint64_t Perft(const Position& pos, int depth, bool unique);

}  // namespace zk
