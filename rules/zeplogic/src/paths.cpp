/*
 * Fills the caller's vector with the legal moves of the side to move, replacing what it held. If
 * any piece can capture, walkers send their paths to one VectorSink, which keeps those of the
 * greatest length found over all pieces; otherwise steps and king slides are pushed directly. The
 * vector grows as needed, so there is no overflow flag to check.
 */
#include "rules/zeplogic/src/paths.h"

#include "rules/zeplogic/src/bitboard.h"

namespace zk {

namespace {

// Offers the same Add as ListSink, so CaptureWalker can drive either, but keeps paths that differ
// only in the order of taking.
struct VectorSink {
  std::vector<MoveRec>& out;
  int best = 1;

  void Add(int from, int to, int jumps, const uint8_t* landing, const uint8_t* taken, uint64_t captured) {
    if (jumps < best) return;
    if (jumps > best) {
      best = jumps;
      // A longer path makes the ones gathered so far illegal, including those of other pieces.
      out.clear();
    }
    MoveRec m;
    m.from = static_cast<uint8_t>(from);
    m.to = static_cast<uint8_t>(to);
    m.jumps = static_cast<uint8_t>(jumps);
    for (int i = 0; i < jumps; ++i) {
      m.landing[i] = landing[i];
      m.taken[i] = taken[i];
    }
    m.captured = captured;
    out.push_back(m);
  }
};

void PushStep(std::vector<MoveRec>& out, int from, int to) {
  // A new record starts with zero jumps and an empty captured mask, which marks it as a plain
  // step.
  MoveRec m;
  m.from = static_cast<uint8_t>(from);
  m.to = static_cast<uint8_t>(to);
  out.push_back(m);
}

}  // namespace

void GenerateAllPaths(const Position& pos, std::vector<MoveRec>& out) {
  out.clear();
  const bool white = pos.toMove == White;
  const uint64_t ours = white ? pos.white : pos.black;
  const uint64_t theirs = (white ? pos.black : pos.white) & ~ours;
  const uint64_t occ = pos.white | pos.black;
  const uint64_t men = ours & ~pos.kings;
  const uint64_t kings = ours & pos.kings;
  const uint64_t jumpers = ManJumpers(men, theirs, ~occ) | KingJumpers(kings, theirs, occ);
  if (jumpers) {
    VectorSink sink{out};
    for (uint64_t j = jumpers; j; j &= j - 1) {
      const int from = LowSquare(j);
      // The start square counts as empty while the piece is moving, so a circular capture can
      // return to it.
      CaptureWalker<VectorSink> walker(sink, from, (kings >> from) & 1, theirs, occ & ~Bit(from));
      walker.Run();
    }
    return;
  }
  // Same order as GenerateMoves: men by direction, then kings.
  const int fwdA = white ? kUpRight : kDownRight;
  const int fwdB = white ? kUpLeft : kDownLeft;
  for (int d : {fwdA, fwdB}) {
    for (uint64_t t = ShiftDir(men, d) & ~occ; t; t &= t - 1) {
      const int to = LowSquare(t);
      PushStep(out, to - kStep[d], to);
    }
  }
  for (uint64_t k = kings; k; k &= k - 1) {
    const int from = LowSquare(k);
    for (int d = 0; d < 4; ++d) {
      for (uint64_t t = RayEmpties(from, d, occ); t; t &= t - 1) PushStep(out, from, LowSquare(t));
    }
  }
}

}  // namespace zk
