// Static evaluation for the bot, in centi-men (a man is 100) from the side to move's view.
#pragma once

#include <array>

#include "rules/zeplogic/src/movegen.h"

namespace zk {

constexpr int kManValue = 100;

// The evaluation's terms, in centi-men. The defaults are what the bot plays with, fitted
// by tools/tune to 113,000 positions of 2,400 self-play games (the runaway bonus by hand).
// Sums of terms carry the meaning, not single ones: advancement is the blend of the two
// tables by the pieces left, so negative entries only temper the other's.
struct EvalWeights {
  int king = 204;
  // Advancement of a man by rows from its own back row, one table for a full board and
  // one for an empty one.
  std::array<int, 8> advanceMid{0, 22, 16, 22, 60, 112, 75, 0};
  std::array<int, 8> advanceEnd{0, -18, 0, -4, -38, -24, 58, 0};
  int centre = 2;       // the four middle squares
  int nearCentre = -10;  // the ring round them
  int edge = 5;          // a man on a side file covers one diagonal only (a penalty)
  int guardInner = 62;  // c1/e1 (and their mirrors): hold off enemy crowning
  int guardOuter = 48;   // a1/g1
  int kingMobility = 3;  // per reachable square
  int kingOnLongDiagonal = 22;
  int imbalance = 14;  // per man more on one wing than on the other (a penalty)
  int tempo = 0;      // side to move
  // A man no enemy can reach before it crowns, by rows still to go (index 1..7).
  std::array<int, 8> runaway{0, 150, 125, 100, 80, 60, 45, 30};
};

inline constexpr EvalWeights kEvalWeights{};

// Score of a quiet position for pos.toMove. Kings-only and lone-king endings are pulled
// toward zero because the game's draw counters end most of them level.
int Evaluate(const Position& pos, const EvalWeights& weights);
inline int Evaluate(const Position& pos) { return Evaluate(pos, kEvalWeights); }

// Whether the side to move must capture.
bool HasCapture(const Position& pos);

// Whether the side to move has any move at all (capture or step), without listing them.
bool HasAnyMove(const Position& pos);

}  // namespace zk
