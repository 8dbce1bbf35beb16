// Static evaluation for the bot, in centi-men (a man is 100) from the side to move's view.
#pragma once

#include "rules/zeplogic/src/movegen.h"

namespace zk {

constexpr int kManValue = 100;
constexpr int kKingValue = 300;

// Score of a quiet position for pos.toMove. Kings-only and lone-king endings are pulled
// toward zero because the game's draw counters end most of them level.
int Evaluate(const Position& pos);

// Whether the side to move must capture.
bool HasCapture(const Position& pos);

// Whether the side to move has any move at all (capture or step), without listing them.
bool HasAnyMove(const Position& pos);

}  // namespace zk
