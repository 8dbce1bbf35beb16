// A move as the piece layer applied or undid it: the travelling piece and what it captured.
#pragma once

#include <vector>

#include "rules/Move.h"

class PieceSpriteAnimation;

struct MoveContext {
  Move move;
  PieceSpriteAnimation* movingPiece = nullptr;
  std::vector<PieceSpriteAnimation*> claims;  // in step order
};
