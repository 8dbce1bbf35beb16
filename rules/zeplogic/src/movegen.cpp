/*
 * Lists the moves of the side to move, applies a chosen one to a position, and counts move trees
 * to a given depth. GenerateMoves picks the template for the side, which first looks for pieces
 * able to capture. If there are some, a CaptureWalker per piece reports its paths to one shared
 * ListSink; otherwise the plain steps and king slides are listed. MakeMove turns a listed record
 * into the next position with the other side to move, and Perft alternates the two down to the
 * last ply, where moves are counted in bulk.
 */
#include "rules/zeplogic/src/movegen.h"

#include <cstddef>
#include <vector>

#include "rules/Assert.h"
#include "rules/zeplogic/src/bitboard.h"

namespace zk {

namespace {

// Collects capture paths into a MoveList, keeping only the longest (majority rule).
struct ListSink {
  MoveList& out;
  bool unique;
  int best = 1;

  // Paths may arrive in any order of length: 2, 3, 2 and 3 jumps leave just the two of 3, because
  // the first 3 empties the list and the later 2 is turned away.
  void Add(int from, int to, int jumps, const uint8_t* landing, const uint8_t* taken, uint64_t captured) {
    if (jumps < best) return;
    if (jumps > best) {
      best = jumps;
      out.count = 0;
      // Paths dropped for lack of room were shorter than this one, so they no longer count as
      // missing.
      out.overflow = false;
    }
    // Taking the same pieces in another order leads to the same position. This runs before the
    // check for room, so a duplicate arriving at a full list does not set overflow.
    if (unique) {
      for (int i = 0; i < out.count; ++i) {
        const MoveRec& m = out.moves[i];
        if (m.captured == captured && m.from == from && m.to == to) return;
      }
    }
    if (out.count == kMaxMoves) {
      out.overflow = true;
      return;
    }
    MoveRec& m = out.moves[out.count++];
    m.from = static_cast<uint8_t>(from);
    m.to = static_cast<uint8_t>(to);
    m.jumps = static_cast<uint8_t>(jumps);
    for (int i = 0; i < jumps; ++i) {
      m.landing[i] = landing[i];
      m.taken[i] = taken[i];
    }
    m.captured = captured;
  }
};

inline void AddStep(MoveList& out, int from, int to) {
  if (out.count == kMaxMoves) {
    out.overflow = true;
    return;
  }
  MoveRec& m = out.moves[out.count++];
  m.from = static_cast<uint8_t>(from);
  m.to = static_cast<uint8_t>(to);
  // Lists are reused, so both fields must be reset: MakeMove removes whatever captured holds. The
  // landing and taken arrays may stay stale, as zero jumps means nobody should read them.
  m.jumps = 0;
  m.captured = 0;
}

template <Side Us>
void GenerateQuiet(const Position& pos, MoveList& out) {
  const uint64_t ours = Us == White ? pos.white : pos.black;
  const uint64_t occ = pos.white | pos.black;
  const uint64_t empty = ~occ;
  const uint64_t men = ours & ~pos.kings;
  // Men step forward only: the two directions toward the far row.
  constexpr int kFwdA = Us == White ? kUpRight : kDownRight;
  constexpr int kFwdB = Us == White ? kUpLeft : kDownLeft;
  for (uint64_t t = Shift<kFwdA>(men) & empty; t; t &= t - 1) {
    const int to = LowSquare(t);
    // The origin is the target minus the step, which is why each direction has its own loop:
    // square 27 can be reached from 18 by +9 and from 20 by +7, two separate moves.
    AddStep(out, to - kStep[kFwdA], to);
  }
  for (uint64_t t = Shift<kFwdB>(men) & empty; t; t &= t - 1) {
    const int to = LowSquare(t);
    AddStep(out, to - kStep[kFwdB], to);
  }
  for (uint64_t k = ours & pos.kings; k; k &= k - 1) {
    const int from = LowSquare(k);
    for (int d = 0; d < 4; ++d) {
      for (uint64_t t = RayEmpties(from, d, occ); t; t &= t - 1) AddStep(out, from, LowSquare(t));
    }
  }
}

template <Side Us>
void Generate(const Position& pos, MoveList& out, bool unique) {
  out.count = 0;
  out.overflow = false;
  const uint64_t ours = Us == White ? pos.white : pos.black;
  const uint64_t theirs = (Us == White ? pos.black : pos.white) & ~ours;
  const uint64_t occ = pos.white | pos.black;
  const uint64_t kings = ours & pos.kings;
  const uint64_t jumpers = ManJumpers(ours & ~pos.kings, theirs, ~occ) | KingJumpers(kings, theirs, occ);
  if (jumpers) {
    // One sink serves all the jumpers, so a long capture by one piece rules out shorter ones by
    // another.
    ListSink sink{out, unique};
    for (uint64_t j = jumpers; j; j &= j - 1) {
      const int from = LowSquare(j);
      // The moving piece is lifted off its start square, so it cannot block its own path and may
      // cross or end on that square.
      CaptureWalker<ListSink> walker(sink, from, (kings >> from) & 1, theirs, occ & ~Bit(from));
      walker.Run();
    }
    // Capturing is compulsory, so quiet moves are not added once a capture exists.
    return;
  }
  GenerateQuiet<Us>(pos, out);
}

// Number of moves without building the list when nothing can capture (most leaves).
template <Side Us>
uint64_t CountMoves(const Position& pos, bool unique, MoveList& scratch) {
  const uint64_t ours = Us == White ? pos.white : pos.black;
  const uint64_t theirs = (Us == White ? pos.black : pos.white) & ~ours;
  const uint64_t occ = pos.white | pos.black;
  const uint64_t empty = ~occ;
  const uint64_t men = ours & ~pos.kings;
  const uint64_t kings = ours & pos.kings;
  // The majority rule and the removal of duplicates depend on whole paths, so captures have to be
  // generated to be counted.
  if (ManJumpers(men, theirs, empty) | KingJumpers(kings, theirs, occ)) {
    Generate<Us>(pos, scratch, unique);
    return static_cast<uint64_t>(scratch.count);
  }
  constexpr int kFwdA = Us == White ? kUpRight : kDownRight;
  constexpr int kFwdB = Us == White ? kUpLeft : kDownLeft;
  uint64_t n = static_cast<uint64_t>(Popcount(Shift<kFwdA>(men) & empty) + Popcount(Shift<kFwdB>(men) & empty));
  for (uint64_t k = kings; k; k &= k - 1) {
    const int from = LowSquare(k);
    // The four rays share no square, so counting their union gives the same number as adding them
    // up.
    n += static_cast<uint64_t>(Popcount(RayEmpties(from, 0, occ) | RayEmpties(from, 1, occ) |
                                        RayEmpties(from, 2, occ) | RayEmpties(from, 3, occ)));
  }
  return n;
}

// `lists` holds one buffer per remaining ply, made once per Perft call: a MoveList is
// large, and building one per node would cost more than generating into it.
template <Side Us>
uint64_t PerftSide(const Position& pos, int depth, bool unique, MoveList* lists) {
  if (depth == 1) return CountMoves<Us>(pos, unique, lists[0]);
  // At depth 3 this node fills lists[2], its children lists[1] and the last ply lists[0], so no
  // child overwrites the list its parent is still walking.
  MoveList& list = lists[depth - 1];
  Generate<Us>(pos, list, unique);
  uint64_t n = 0;
  constexpr Side kThem = Us == White ? Black : White;
  for (int i = 0; i < list.count; ++i) n += PerftSide<kThem>(MakeMove(pos, list.moves[i]), depth - 1, unique, lists);
  return n;
}

}  // namespace

Position StartPosition() {
  Position p;
  // Each byte is one row, lowest first: 0x55 sets columns 0, 2, 4 and 6, and 0xAA columns 1, 3, 5
  // and 7, giving twelve men a side.
  p.white = 0x0000000000550000ULL | 0x000000000000AA00ULL | 0x0000000000000055ULL;
  p.black = 0xAA00000000000000ULL | 0x0055000000000000ULL | 0x0000AA0000000000ULL;
  p.kings = 0;
  p.toMove = White;
  return p;
}

void GenerateMoves(const Position& pos, MoveList& out, bool unique) {
  if (pos.toMove == White)
    Generate<White>(pos, out, unique);
  else
    Generate<Black>(pos, out, unique);
}

Position MakeMove(const Position& pos, const MoveRec& move) {
  Position next = pos;
  const uint64_t from = Bit(move.from);
  const uint64_t to = Bit(move.to);
  uint64_t& ours = pos.toMove == White ? next.white : next.black;
  uint64_t& theirs = pos.toMove == White ? next.black : next.white;
  VESK_ASSERT((pos.white & pos.black) == 0, "a square holds one piece");
  VESK_ASSERT((ours & from) != 0, "a move starts on a piece of the side to move");
  VESK_ASSERT(((pos.white | pos.black) & ~from & to) == 0, "a move ends on an empty square");
  VESK_ASSERT((move.captured & ~theirs) == 0, "a capture takes only the opponent's pieces");
  // A capture may end on its own start square, so clear before setting.
  ours = (ours & ~from) | to;
  theirs &= ~move.captured;
  const bool wasKing = (pos.kings & from) != 0;
  // Captured kings and the old square lose their mark here, so the mover's rank has to be read
  // beforehand and set again on its new square.
  next.kings &= ~(move.captured | from);
  const uint64_t farRow = pos.toMove == White ? kRow7 : kRow0;
  if (wasKing || (to & farRow)) next.kings |= to;
  next.toMove = pos.toMove == White ? Black : White;
  VESK_ASSERT((next.kings & ~(next.white | next.black)) == 0, "every king is a piece on the board");
  return next;
}

uint64_t Perft(const Position& pos, int depth, bool unique) {
  // This must precede the allocation, since a negative depth would become a huge size.
  if (depth <= 0) return 1;
  std::vector<MoveList> lists(static_cast<std::size_t>(depth));
  return pos.toMove == White ? PerftSide<White>(pos, depth, unique, lists.data())
                             : PerftSide<Black>(pos, depth, unique, lists.data());
}

}  // namespace zk
