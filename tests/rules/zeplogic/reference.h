// A deliberately plain move generator on an 8x8 array, to check the bitboard one against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/zeplogic/src/movegen.h"

namespace reference {

// A move as the C interface spells it: [from, to] or [from, taken1, landing1, ...].
using Blocks = std::vector<int>;

// Every legal move, one per capture path, sorted.
std::vector<Blocks> AllPaths(const zk::Position& pos);

// The position after `move` (a member of AllPaths).
zk::Position Apply(const zk::Position& pos, const Blocks& move);

// Unique moves as "from to capturedMask" texts, sorted.
std::vector<std::string> UniqueKeys(const std::vector<Blocks>& paths);

uint64_t Perft(const zk::Position& pos, int depth, bool unique);

}  // namespace reference
