// Board geometry shared by the generator and the C interface: shifts, rays and the
// capture walk. Square i = row * 8 + col; "up" is toward row 7 (White's forward).
#pragma once

#include <bit>
#include <cstdint>

#include "rules/zeplogic/src/movegen.h"

namespace zk {

enum Direction : int { kUpRight = 0, kUpLeft = 1, kDownRight = 2, kDownLeft = 3 };
constexpr int kStep[4] = {9, 7, -7, -9};
constexpr int kOpposite[4] = {kDownLeft, kDownRight, kUpLeft, kUpRight};

constexpr uint64_t kCol0 = 0x0101010101010101ULL;
constexpr uint64_t kCol7 = 0x8080808080808080ULL;
constexpr uint64_t kRow0 = 0x00000000000000FFULL;
constexpr uint64_t kRow7 = 0xFF00000000000000ULL;

constexpr uint64_t Bit(int sq) { return uint64_t{1} << sq; }
inline int LowSquare(uint64_t b) { return std::countr_zero(b); }
inline int HighSquare(uint64_t b) { return 63 - std::countl_zero(b); }
inline int Popcount(uint64_t b) { return std::popcount(b); }

// Moves every bit one diagonal step; bits that would wrap round a side edge fall off.
template <int D>
constexpr uint64_t Shift(uint64_t b) {
  if constexpr (D == kUpRight) return (b & ~kCol7) << 9;
  else if constexpr (D == kUpLeft) return (b & ~kCol0) << 7;
  else if constexpr (D == kDownRight) return (b & ~kCol7) >> 7;
  else return (b & ~kCol0) >> 9;
}

constexpr uint64_t ShiftDir(uint64_t b, int d) {
  switch (d) {
    case kUpRight: return Shift<kUpRight>(b);
    case kUpLeft: return Shift<kUpLeft>(b);
    case kDownRight: return Shift<kDownRight>(b);
    default: return Shift<kDownLeft>(b);
  }
}

struct RayTable {
  uint64_t ray[4][64] = {};  // squares strictly beyond sq in direction d, up to the edge
};

constexpr RayTable MakeRays() {
  RayTable t;
  for (int d = 0; d < 4; ++d) {
    for (int sq = 0; sq < 64; ++sq) {
      uint64_t b = ShiftDir(Bit(sq), d);
      while (b) {
        t.ray[d][sq] |= b;
        b = ShiftDir(b, d);
      }
    }
  }
  return t;
}

inline constexpr RayTable kRays = MakeRays();

// The blocker nearest to the ray's origin: up-rays grow in index, down-rays shrink.
inline int Nearest(uint64_t blockers, int d) { return d < 2 ? LowSquare(blockers) : HighSquare(blockers); }

// Empty squares a flying king reaches from sq along d before the first piece.
inline uint64_t RayEmpties(int sq, int d, uint64_t occ) {
  const uint64_t ray = kRays.ray[d][sq];
  const uint64_t blockers = ray & occ;
  if (!blockers) return ray;
  const int b = Nearest(blockers, d);
  return ray & ~(kRays.ray[d][b] | Bit(b));
}

// Men with a jump available: an enemy next to them and an empty square behind it, in any
// of the four directions (men capture backward too).
inline uint64_t ManJumpers(uint64_t men, uint64_t theirs, uint64_t empty) {
  uint64_t from = 0;
  from |= Shift<kDownLeft>(theirs & Shift<kDownLeft>(empty));
  from |= Shift<kDownRight>(theirs & Shift<kDownRight>(empty));
  from |= Shift<kUpLeft>(theirs & Shift<kUpLeft>(empty));
  from |= Shift<kUpRight>(theirs & Shift<kUpRight>(empty));
  return men & from;
}

// Whether a flying king on sq can take along d: the first piece met is a capturable enemy
// and the square right behind it is empty. Returns the enemy's square or -1.
inline int KingVictim(int sq, int d, uint64_t capturable, uint64_t occ) {
  const uint64_t blockers = kRays.ray[d][sq] & occ;
  if (!blockers) return -1;
  const int v = Nearest(blockers, d);
  if (!(capturable & Bit(v))) return -1;
  const uint64_t behind = ShiftDir(Bit(v), d);
  if (!behind || (behind & occ)) return -1;
  return v;
}

inline uint64_t KingJumpers(uint64_t kings, uint64_t theirs, uint64_t occ) {
  uint64_t out = 0;
  for (uint64_t k = kings; k; k &= k - 1) {
    const int sq = LowSquare(k);
    for (int d = 0; d < 4; ++d) {
      if (KingVictim(sq, d, theirs, occ) >= 0) {
        out |= Bit(sq);
        break;
      }
    }
  }
  return out;
}

// Depth-first walk over every capture path of one piece. Captured pieces stay on the
// board (in `occ_`) until the move ends, so they block and cannot be taken twice; the
// moving piece's start square counts as empty. Each finished path goes to
// sink.Add(from, to, jumps, landing, taken, capturedMask); the sink applies the majority
// rule. Paths stop growing at kMaxCaptures, which only contrived boards reach.
template <class Sink>
class CaptureWalker {
 public:
  CaptureWalker(Sink& sink, int from, bool king, uint64_t theirs, uint64_t occWithoutMover)
      : sink_(sink), from_(from), king_(king), theirs_(theirs), occ_(occWithoutMover) {}

  void Run() { Walk(from_, 0, 0); }

 private:
  void Walk(int cur, uint64_t captured, int depth) {
    bool extended = false;
    if (depth < kMaxCaptures) {
      const uint64_t capturable = theirs_ & ~captured;
      for (int d = 0; d < 4; ++d) {
        if (king_) {
          const int v = KingVictim(cur, d, capturable, occ_);
          if (v < 0) continue;
          taken_[depth] = static_cast<uint8_t>(v);
          for (uint64_t l = RayEmpties(v, d, occ_); l; l &= l - 1) {
            const int to = LowSquare(l);
            landing_[depth] = static_cast<uint8_t>(to);
            extended = true;
            Walk(to, captured | Bit(v), depth + 1);
          }
        } else {
          const uint64_t over = ShiftDir(Bit(cur), d) & capturable;
          if (!over) continue;
          const uint64_t land = ShiftDir(over, d) & ~occ_;
          if (!land) continue;
          taken_[depth] = static_cast<uint8_t>(LowSquare(over));
          landing_[depth] = static_cast<uint8_t>(LowSquare(land));
          extended = true;
          Walk(LowSquare(land), captured | over, depth + 1);
        }
      }
    }
    if (!extended && depth > 0) sink_.Add(from_, cur, depth, landing_, taken_, captured);
  }

  Sink& sink_;
  int from_;
  bool king_;
  uint64_t theirs_;
  uint64_t occ_;
  uint8_t landing_[kMaxCaptures] = {};
  uint8_t taken_[kMaxCaptures] = {};
};

}  // namespace zk
