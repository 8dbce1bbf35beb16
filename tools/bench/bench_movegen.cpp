// Move generation speed: whole lists on a few typical positions, and perft leaves per
// second with bulk counting at the last ply (single thread).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>

#include "rules/zeplogic/src/movegen.h"

namespace {

// Builds a bitboard with a1 as bit 0, the file adding 1 and the rank adding 8: "c3" gives 2 * 8 +
// 2, bit 18. Names must be a lowercase file a to h and a rank 1 to 8, as nothing checks them.
uint64_t Squares(std::initializer_list<const char*> names) {
  uint64_t m = 0;
  for (const char* n : names) m |= uint64_t{1} << ((n[1] - '1') * 8 + (n[0] - 'a'));
  return m;
}

zk::Position Midgame() {
  zk::Position p;
  p.white = Squares({"a1", "c1", "e1", "b2", "f2", "c3", "e3", "g3", "d4", "h4"});
  p.black = Squares({"b8", "d8", "h8", "a7", "e7", "g7", "b6", "f6", "h6", "c5"});
  p.toMove = zk::White;
  return p;
}

// Kings with long flying captures and several landing squares per jump.
zk::Position KingCaptures() {
  zk::Position p;
  // The a1 king faces c3 with d4 and e5 empty behind it, then f6 with g7 and h8 empty, so one
  // capture can continue into a second.
  p.white = Squares({"a1", "h2", "e1"});
  p.black = Squares({"c3", "f4", "f6", "a7"});
  // Marks squares already set in white; the piece on e1 stays a man.
  p.kings = Squares({"a1", "h2"});
  p.toMove = zk::White;
  return p;
}

// Any number other than 0 or 1 gives the king position.
zk::Position PositionFor(int64_t which) {
  switch (which) {
    case 0: return zk::StartPosition();
    case 1: return Midgame();
    default: return KingCaptures();
  }
}

// The position is built before the timed loop and the list is reused, so the loop measures
// generation alone. Items are moves, which makes the reported rate moves per second.
void BM_GenerateMoves(benchmark::State& state) {
  const zk::Position pos = PositionFor(state.range(0));
  const bool unique = state.range(1) != 0;
  zk::MoveList list;
  int64_t moves = 0;
  for (auto _ : state) {
    zk::GenerateMoves(pos, list, unique);
    benchmark::DoNotOptimize(list.count);
    moves += list.count;
  }
  state.SetItemsProcessed(moves);
  state.SetLabel(state.range(0) == 0 ? "start" : state.range(0) == 1 ? "midgame" : "king captures");
}
// Runs all six pairings of three positions with both unique settings.
BENCHMARK(BM_GenerateMoves)->ArgsProduct({{0, 1, 2}, {0, 1}})->ArgNames({"pos", "unique"});

void BM_PerftLeaves(benchmark::State& state) {
  const bool unique = state.range(0) != 0;
  const int depth = static_cast<int>(state.range(1));
  uint64_t leaves = 0;
  for (auto _ : state) {
    const uint64_t n = zk::Perft(zk::StartPosition(), depth, unique);
    // Uses the result so that the compiler cannot discard the call being timed.
    benchmark::DoNotOptimize(n);
    leaves += n;
  }
  state.SetItemsProcessed(static_cast<int64_t>(leaves));
}
// Here unique is the first argument and depth the second, matching range(0) and range(1) above.
BENCHMARK(BM_PerftLeaves)->Args({1, 9})->Args({0, 9})->ArgNames({"unique", "depth"})->Unit(benchmark::kMillisecond);

// Same measure as BM_PerftLeaves, but from the midgame position and at a fixed depth of 7.
void BM_PerftLeavesMidgame(benchmark::State& state) {
  const bool unique = state.range(0) != 0;
  uint64_t leaves = 0;
  for (auto _ : state) {
    const uint64_t n = zk::Perft(Midgame(), 7, unique);
    benchmark::DoNotOptimize(n);
    leaves += n;
  }
  state.SetItemsProcessed(static_cast<int64_t>(leaves));
}
BENCHMARK(BM_PerftLeavesMidgame)->Arg(1)->Arg(0)->ArgNames({"unique"})->Unit(benchmark::kMillisecond);

}  // namespace
