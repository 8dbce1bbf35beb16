// Small helpers shared by the engine tests: square names, position builders, list forms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reference.h"
#include "rules/zeplogic/src/movegen.h"
#include "rules/zeplogic/zeplogic.h"

namespace testutil {

// "c3" -> 18 (column letter, row number from White's side).
int Sq(const std::string& name);

// "c3-d4" for a step, "c3:d4:e5:f6:g7" for a capture ([start, taken, landing, ...]).
reference::Blocks ParseMove(const std::string& text);
std::string FormatMove(const reference::Blocks& move);

struct Setup {
  std::vector<std::string> whiteMen, whiteKings, blackMen, blackKings;
  zk::Side toMove = zk::White;
};
zk::Position Build(const Setup& s);

// The generator's list in the C interface layout, sorted.
std::vector<reference::Blocks> GeneratorPaths(const zk::Position& pos);
std::vector<std::string> GeneratorUniqueKeys(const zk::Position& pos);
// The C interface's list, in its own order.
std::vector<reference::Blocks> CListPaths(const ZKGameState& state);

ZKGameState StateOf(const zk::Position& pos, int32_t turn);
ZKMove ToZK(const reference::Blocks& blocks);

// Random reachable-looking positions: dark squares only, no man on its crowning row.
zk::Position RandomPosition(uint64_t seed, int pieces);

}  // namespace testutil
