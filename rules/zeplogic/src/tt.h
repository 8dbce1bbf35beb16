// Position keys and the transposition table of one search. The table is owned by the
// search that made it; the key tables are constants, so searches on several threads
// share nothing mutable.
#pragma once

#include <cstdint>
#include <vector>

#include "rules/zeplogic/src/movegen.h"

namespace zk {

uint64_t PositionKey(const Position& pos);
// PositionKey(MakeMove(pos, move)) from `key` = PositionKey(pos), touching only the
// squares the move changes.
uint64_t KeyAfter(const Position& pos, uint64_t key, const MoveRec& move);

enum class Bound : uint8_t { None = 0, Exact = 1, Lower = 2, Upper = 3 };

struct TTEntry {
  uint64_t key = 0;
  int16_t score = 0;
  int8_t depth = 0;
  Bound bound = Bound::None;
  uint8_t move = 0;  // index in the position's unique move list (generation order is fixed)
};

class TranspositionTable {
 public:
  // 2^log2Entries entries, zeroed.
  explicit TranspositionTable(int log2Entries);

  // The entry for `key`, or nullptr when the slot holds another position.
  const TTEntry* Probe(uint64_t key) const;
  // Keeps the deeper result when the slot already holds this position.
  void Store(uint64_t key, int depth, int score, Bound bound, int move);

 private:
  std::vector<TTEntry> entries_;
  uint64_t mask_;
};

}  // namespace zk
