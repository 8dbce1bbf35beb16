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

constexpr int kMinLevel = 0;
constexpr int kMaxLevel = 4;

// What makes one level play the way it does.
struct LevelConfig {
  int maxDepth = 1;        // depth of the last iteration
  int timeBudgetMs = 0;    // per-move cap; <= 0: none
  int noise = 0;           // each root move's score gets a random offset in [-noise, noise]
  int randomPercent = 0;   // chance of playing a uniformly random move instead
  bool quiescence = true;  // resolve pending captures at the horizon
  int ttLog2 = 16;         // transposition table of 2^ttLog2 entries
};

// Defaults of level 0..4 (levels outside are clamped).
LevelConfig LevelDefaults(int level);

struct SearchResult {
  MoveRec move;
  int score = 0;        // centi-men for the side to move; +-(kWinScore - plies) for a forced result
  int depth = 0;        // last completed iteration (0: the move was forced or picked at random)
  uint64_t nodes = 0;
};

constexpr int kWinScore = 30000;

// Search with an explicit configuration; the same seed and a search that finishes inside
// its budget give the same result.
SearchResult RunSearch(const Position& pos, const LevelConfig& config, uint64_t seed);

}  // namespace zk
