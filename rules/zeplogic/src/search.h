// The bot's search, levels 0 (beginner) to 4 (deep search).
#pragma once

#include <cstdint>

#include "rules/zeplogic/src/movegen.h"

namespace zk {

struct SearchOptions {
  int timeBudgetMs = 0;  // <= 0: the level's default budget
  uint64_t seed = 0;     // 0: from the system's random source
};

// Best move for pos.toMove at `level` (0..4). `pos` has at least one legal move.
MoveRec SearchBestMove(const Position& pos, int level, const SearchOptions& options);

}  // namespace zk
