/*
 * Builds 64-bit position keys and stores search results under them in a direct-mapped table. A key
 * is the XOR of one constant per occupied square and piece kind, plus one more when Black is to
 * move. Since XOR undoes itself, KeyAfter can update a key from the move alone, but it must pick
 * the same kKeys rows as PositionKey. The table picks a slot by the key's low bits and compares
 * the full key on Probe.
 */
#include "rules/zeplogic/src/tt.h"

#include <array>
#include <cstddef>

#include "rules/zeplogic/src/bitboard.h"

namespace zk {

namespace {

constexpr uint64_t SplitMix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

struct KeyTable {
  std::array<std::array<uint64_t, 64>, 4> piece{};  // white man, black man, white king, black king
  uint64_t blackToMove = 0;
};

constexpr KeyTable MakeKeys() {
  KeyTable t;
  uint64_t state = 0x5EED0F0DBA115ULL;
  for (auto& kind : t.piece)
    for (auto& k : kind) k = SplitMix(state);
  t.blackToMove = SplitMix(state);
  return t;
}

constexpr KeyTable kKeys = MakeKeys();

uint64_t Fold(uint64_t squares, const std::array<uint64_t, 64>& keys) {
  uint64_t h = 0;
  for (; squares; squares &= squares - 1) h ^= keys[static_cast<size_t>(LowSquare(squares))];
  return h;
}

}  // namespace

uint64_t PositionKey(const Position& pos) {
  uint64_t h = Fold(pos.white & ~pos.kings, kKeys.piece[0]) ^ Fold(pos.black & ~pos.kings, kKeys.piece[1]) ^
               Fold(pos.white & pos.kings, kKeys.piece[2]) ^ Fold(pos.black & pos.kings, kKeys.piece[3]);
  if (pos.toMove == Black) h ^= kKeys.blackToMove;
  return h;
}

// Rows 0 and 1 are men and 2 and 3 kings, so a black king (us = 1) uses row 2 + 1 = 3. A capture
// path that ends where it began cancels its own two XORs, as it should.
uint64_t KeyAfter(const Position& pos, uint64_t key, const MoveRec& move) {
  const size_t us = pos.toMove == White ? 0 : 1;
  const size_t them = 1 - us;
  const bool king = (pos.kings >> move.from) & 1;
  const uint64_t farRow = pos.toMove == White ? kRow7 : kRow0;
  const bool crowned = king || (Bit(move.to) & farRow);
  key ^= kKeys.piece[king ? 2 + us : us][move.from];
  key ^= kKeys.piece[crowned ? 2 + us : us][move.to];
  for (uint64_t c = move.captured; c; c &= c - 1) {
    const int sq = LowSquare(c);
    key ^= kKeys.piece[((pos.kings >> sq) & 1) ? 2 + them : them][static_cast<size_t>(sq)];
  }
  return key ^ kKeys.blackToMove;
}

TranspositionTable::TranspositionTable(int log2Entries)
    : entries_(size_t{1} << log2Entries), mask_((uint64_t{1} << log2Entries) - 1) {}

const TTEntry* TranspositionTable::Probe(uint64_t key) const {
  const TTEntry& e = entries_[key & mask_];
  // The bound test matters because an unused slot holds key 0 and would otherwise match a position
  // whose key is 0.
  return e.bound != Bound::None && e.key == key ? &e : nullptr;
}

void TranspositionTable::Store(uint64_t key, int depth, int score, Bound bound, int move) {
  TTEntry& e = entries_[key & mask_];
  // A different position is always overwritten. For the same one, a stored depth 6 survives a new
  // Lower at depth 4 but yields to an Exact at depth 4.
  if (e.key == key && e.bound != Bound::None && e.depth > depth && bound != Bound::Exact) return;
  e.key = key;
  e.score = static_cast<int16_t>(score);
  e.depth = static_cast<int8_t>(depth);
  e.bound = bound;
  e.move = static_cast<uint8_t>(move);
}

}  // namespace zk
