// Level-4 search speed on middlegame positions, at a fixed depth so every run does the
// same work. Perft on the start position is the reference in the same run: compare
// search nodes/s against generator leaves/s rather than across machines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <chrono>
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

// Level 4 as shipped, under its own clock: how much of its budget it spends and how deep
// it gets, over positions from every phase of a game (one search each per iteration).
// The counters are the point; the time is the budget by design.
std::vector<zk::Position> GamePhases() {
  std::vector<zk::Position> out = Middlegames();
  out.push_back(zk::StartPosition());
  uint64_t s = 0xB0D6E7ULL;
  auto next = [&] { return s = s * 6364136223846793005ULL + 1442695040888963407ULL; };
  for (int plies : {8, 24, 36, 48, 60, 72, 84}) {
    for (int tries = 0; tries < 50; ++tries) {
      zk::Position p = zk::StartPosition();
      bool ok = true;
      for (int ply = 0; ply < plies && ok; ++ply) {
        zk::MoveList list;
        zk::GenerateMoves(p, list, true);
        ok = list.count > 0;
        // Captures are taken at once, so random games keep their material longer.
        if (ok) p = zk::MakeMove(p, list.moves[(next() >> 33) % static_cast<uint64_t>(list.count)]);
      }
      zk::MoveList list;
      zk::GenerateMoves(p, list, true);
      if (ok && list.count >= 2 && p.white && p.black) {
        out.push_back(p);
        break;
      }
    }
  }
  return out;
}

void BM_SearchLevel4Budget(benchmark::State& state) {
  const std::vector<zk::Position> positions = GamePhases();
  const zk::LevelConfig cfg = zk::LevelDefaults(zk::kMaxLevel);
  uint64_t nodes = 0;
  double totalMs = 0, maxMs = 0;
  int depth = 0, minDepth = 1000, searches = 0;
  for (auto _ : state) {
    for (const zk::Position& pos : positions) {
      const auto t0 = std::chrono::steady_clock::now();
      const zk::SearchResult r = zk::RunSearch(pos, cfg, 1);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      benchmark::DoNotOptimize(r.move);
      nodes += r.nodes;
      depth += r.depth;
      minDepth = std::min(minDepth, r.depth);
      totalMs += ms;
      maxMs = std::max(maxMs, ms);
      ++searches;
    }
  }
  const double n = static_cast<double>(searches);
  state.counters["positions"] = benchmark::Counter(static_cast<double>(positions.size()));
  state.counters["mean_ms"] = benchmark::Counter(totalMs / n);
  state.counters["max_ms"] = benchmark::Counter(maxMs);
  state.counters["depth"] = benchmark::Counter(depth / n);
  state.counters["min_depth"] = benchmark::Counter(minDepth);
  state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SearchLevel4Budget)->Iterations(2)->Unit(benchmark::kMillisecond);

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
