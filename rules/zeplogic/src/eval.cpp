#include "rules/zeplogic/src/eval.h"

#include <array>
#include <cstdlib>

#include "rules/zeplogic/src/bitboard.h"

namespace zk {

namespace {

constexpr int kAllPieces = 24;

constexpr int kBalanceFrom = 10;  // pieces on the board above which the wings matter

constexpr uint64_t kLongDiagonal = 0x8040201008040201ULL;  // a1-h8
constexpr uint64_t kCentre = Bit(27) | Bit(29) | Bit(34) | Bit(36);
constexpr uint64_t kNearCentre = Bit(18) | Bit(20) | Bit(22) | Bit(25) | Bit(38) | Bit(41) | Bit(43) | Bit(45);
constexpr uint64_t kEdges = kCol0 | kCol7;
constexpr uint64_t kLeftWing = kCol0 | (kCol0 << 1) | (kCol0 << 2);
constexpr uint64_t kRightWing = kCol7 | (kCol7 >> 1) | (kCol7 >> 2);

// Back-row guard of a man on `sq` for the side whose back row is `backRow` (0 or 7).
int Guard(int sq, int backRow, const EvalWeights& w) {
  if ((sq >> 3) != backRow) return 0;
  const int col = backRow == 0 ? (sq & 7) : 7 - (sq & 7);  // the same squares seen from either side
  switch (col) {
    case 0: case 6: return w.guardOuter;
    case 2: case 4: return w.guardInner;
    default: return 0;
  }
}

// Squares an enemy would need to stand on to stop a man on `sq` before it crowns: its
// forward cone, one file wider on each side so a man stepping in from the flank counts.
struct Cones {
  std::array<uint64_t, 64> white{};  // White men run toward row 7
  std::array<uint64_t, 64> black{};
};

constexpr Cones MakeCones() {
  Cones t;
  for (int sq = 0; sq < 64; ++sq) {
    const int row = sq >> 3, col = sq & 7;
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        const int dc = c > col ? c - col : col - c;
        if (r > row && dc <= r - row + 1) t.white[static_cast<size_t>(sq)] |= Bit(r * 8 + c);
        if (r < row && dc <= row - r + 1) t.black[static_cast<size_t>(sq)] |= Bit(r * 8 + c);
      }
    }
  }
  return t;
}

constexpr Cones kCones = MakeCones();

struct Counts {
  int men = 0;
  int kings = 0;
  int Total() const { return men + kings; }
};

// Positional terms of one side (men `men`, kings `kings`), from that side's view.
int SideTerms(uint64_t men, uint64_t kings, uint64_t occ, bool black, int total, int enemyMen, uint64_t enemy,
              bool enemyHasKings, const EvalWeights& w) {
  int score = 0;
  for (uint64_t m = men; m; m &= m - 1) {
    const int sq = LowSquare(m);
    const int row = black ? 7 - (sq >> 3) : (sq >> 3);
    score += (w.advanceMid[static_cast<size_t>(row)] * total + w.advanceEnd[static_cast<size_t>(row)] * (kAllPieces - total)) / kAllPieces;
    // A king can run any man down, so a free path only counts against men.
    if (!enemyHasKings && !(enemy & (black ? kCones.black : kCones.white)[static_cast<size_t>(sq)]))
      score += w.runaway[static_cast<size_t>(7 - row)];
    // The back-row guard only matters while the other side still has men to crown.
    if (enemyMen > 0) score += Guard(sq, black ? 7 : 0, w) * total / kAllPieces;
  }
  score += w.centre * Popcount(men & kCentre) + w.nearCentre * Popcount(men & kNearCentre);
  score -= w.edge * Popcount(men & kEdges);
  // Men crowded on one wing leave the other open and get in each other's way.
  if (total > kBalanceFrom) score -= w.imbalance * std::abs(Popcount(men & kLeftWing) - Popcount(men & kRightWing));
  for (uint64_t k = kings; k; k &= k - 1) {
    const int sq = LowSquare(k);
    const int reach = Popcount(RayEmpties(sq, 0, occ) | RayEmpties(sq, 1, occ) | RayEmpties(sq, 2, occ) |
                               RayEmpties(sq, 3, occ));
    score += w.kingMobility * reach;
  }
  score += w.kingOnLongDiagonal * Popcount(kings & kLongDiagonal);
  return score;
}

// Endings the draw counters usually end level: shrink the score so the search prefers
// real progress (more material) over a nominal edge it cannot convert.
int ScaleForDraws(int score, Counts w, Counts b) {
  const bool whiteLone = w.men == 0 && w.kings == 1;
  const bool blackLone = b.men == 0 && b.kings == 1;
  if (whiteLone || blackLone) {
    const Counts strong = whiteLone ? b : w;
    if (strong.Total() <= 2) return score / 16;
    if (strong.Total() == 3 && strong.kings >= 1) return score / 4;
  }
  if (w.men == 0 && b.men == 0 && std::abs(w.kings - b.kings) <= 1) return score / 8;
  return score;
}

}  // namespace

int Evaluate(const Position& pos, const EvalWeights& w) {
  const uint64_t occ = pos.white | pos.black;
  const uint64_t wMen = pos.white & ~pos.kings;
  const uint64_t bMen = pos.black & ~pos.kings;
  const uint64_t wKings = pos.white & pos.kings;
  const uint64_t bKings = pos.black & pos.kings;
  const Counts white{Popcount(wMen), Popcount(wKings)};
  const Counts black{Popcount(bMen), Popcount(bKings)};
  const int total = white.Total() + black.Total();

  const int material = kManValue * (white.men - black.men) + w.king * (white.kings - black.kings);
  int score = material;
  // Trading down while ahead brings the win closer: the same edge weighs more on an
  // emptier board.
  score += material * (kAllPieces - total) / (2 * kAllPieces);
  score += SideTerms(wMen, wKings, occ, false, total, black.men, pos.black, black.kings > 0, w);
  score -= SideTerms(bMen, bKings, occ, true, total, white.men, pos.white, white.kings > 0, w);
  score = ScaleForDraws(score, white, black);

  const int view = pos.toMove == White ? score : -score;
  return view + w.tempo;
}

bool HasCapture(const Position& pos) {
  const bool white = pos.toMove == White;
  const uint64_t ours = white ? pos.white : pos.black;
  const uint64_t theirs = white ? pos.black : pos.white;
  const uint64_t occ = pos.white | pos.black;
  return ManJumpers(ours & ~pos.kings, theirs, ~occ) || KingJumpers(ours & pos.kings, theirs, occ);
}

bool HasAnyMove(const Position& pos) {
  const bool white = pos.toMove == White;
  const uint64_t ours = white ? pos.white : pos.black;
  const uint64_t theirs = white ? pos.black : pos.white;
  const uint64_t occ = pos.white | pos.black;
  const uint64_t empty = ~occ;
  const uint64_t men = ours & ~pos.kings;
  const uint64_t kings = ours & pos.kings;
  if (ManJumpers(men, theirs, empty) || KingJumpers(kings, theirs, occ)) return true;
  const uint64_t steps = white ? (Shift<kUpRight>(men) | Shift<kUpLeft>(men)) : (Shift<kDownRight>(men) | Shift<kDownLeft>(men));
  if (steps & empty) return true;
  const uint64_t kingSteps = Shift<kUpRight>(kings) | Shift<kUpLeft>(kings) | Shift<kDownRight>(kings) | Shift<kDownLeft>(kings);
  return (kingSteps & empty) != 0;
}

}  // namespace zk
