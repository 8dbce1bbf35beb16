// Level-4 search speed on middlegame positions, at a fixed depth so every run does the
// same work. Perft on the start position is the reference in the same run: compare
// search nodes/s against generator leaves/s rather than across machines.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "rules/zeplogic/src/movegen.h"
#include "rules/zeplogic/src/search.h"

namespace {

// Middlegames reached by a fixed seed of random plies from the start, so the set is the
// same on every run and every machine.
std::vector<zk::Position> Middlegames() {
  std::vector<zk::Position> out;
  uint64_t s = 0x5EA7C4ULL;
  auto next = [&] {
    uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  };
  while (out.size() < 4) {
    zk::Position p = zk::StartPosition();
    bool ok = true;
    for (int ply = 0; ply < 16 && ok; ++ply) {
      zk::MoveList list;
      zk::GenerateMoves(p, list, true);
      ok = list.count > 0;
      if (ok) p = zk::MakeMove(p, list.moves[next() % static_cast<uint64_t>(list.count)]);
    }
    zk::MoveList list;
    zk::GenerateMoves(p, list, true);
    // Keep lively positions: several choices and plenty of men left.
    if (ok && list.count >= 4 && std::popcount(p.white | p.black) >= 16) out.push_back(p);
  }
  return out;
}

void BM_SearchLevel4(benchmark::State& state) {
  const std::vector<zk::Position> positions = Middlegames();
  const zk::Position& pos = positions[static_cast<size_t>(state.range(0))];
  zk::LevelConfig cfg = zk::LevelDefaults(zk::kMaxLevel);
  cfg.timeBudgetMs = 0;
  cfg.maxDepth = static_cast<int>(state.range(1));
  uint64_t nodes = 0;
  for (auto _ : state) {
    const zk::SearchResult r = zk::RunSearch(pos, cfg, 1);
    benchmark::DoNotOptimize(r.move);
    nodes += r.nodes;
  }
  state.counters["nodes"] = benchmark::Counter(static_cast<double>(nodes) / static_cast<double>(state.iterations()));
  state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SearchLevel4)->ArgsProduct({{0, 1, 2, 3}, {12}})->Unit(benchmark::kMillisecond);

// Level 4 as shipped, under its own clock: how deep it gets and how fast it goes in the
// time a player waits. The counters are the point; the time is the budget by design.
void BM_SearchLevel4Budget(benchmark::State& state) {
  const std::vector<zk::Position> positions = Middlegames();
  const zk::Position& pos = state.range(0) < 0 ? zk::StartPosition() : positions[static_cast<size_t>(state.range(0))];
  const zk::LevelConfig cfg = zk::LevelDefaults(zk::kMaxLevel);
  uint64_t nodes = 0;
  int depth = 0;
  for (auto _ : state) {
    const zk::SearchResult r = zk::RunSearch(pos, cfg, 1);
    benchmark::DoNotOptimize(r.move);
    nodes += r.nodes;
    depth += r.depth;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["depth"] = benchmark::Counter(depth / n);
  state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SearchLevel4Budget)->DenseRange(-1, 3)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_PerftReference(benchmark::State& state) {
  const zk::Position start = zk::StartPosition();
  uint64_t leaves = 0;
  for (auto _ : state) {
    const uint64_t n = zk::Perft(start, 7, true);
    benchmark::DoNotOptimize(n);
    leaves += n;
  }
  state.counters["leaves/s"] = benchmark::Counter(static_cast<double>(leaves), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PerftReference)->Unit(benchmark::kMillisecond);

}  // namespace
