// Every legal move with each capture path listed on its own, however many a position
// has: the list a player walks square by square. Allocates; not for the search.
#pragma once

#include <vector>

#include "rules/zeplogic/src/movegen.h"

namespace zk {

void GenerateAllPaths(const Position& pos, std::vector<MoveRec>& out);

}  // namespace zk
