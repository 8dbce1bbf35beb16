// botmatch: plays two bot levels against each other through the C interface, so the
// engine's real end-of-game and draw rules decide every game.
//
//   botmatch --white L --black L --games N [--seed S] [--openings K] [--time-ms T]
//            [--jobs J] [--max-plies P] [--white-lib PATH] [--black-lib PATH]
//
// The first level (--white) plays White in even games and Black in odd ones; each pair of
// games shares one opening of K random plies. --time-ms T gives level 4 a budget of T ms
// and every other level its default budget scaled by the same factor, so the ratio of the
// levels' budgets stays as shipped.
//
// --white-lib / --black-lib let that side's bot come from another build of the engine,
// a shared library exporting ZKBot_calculateBestMoveWithOptions (e.g. an older commit
// built with -shared -fPIC -Wl,-Bsymbolic), so two versions of one level can meet.
// The games themselves are always judged by this build's rules.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <dlfcn.h>

#include "rules/zeplogic/src/search.h"
#include "rules/zeplogic/zeplogic.h"
#include "tools/ToolArgs.h"

namespace {

using tools::Mix;
using tools::ParseInt;

struct Config {
  int levelA = -1;  // --white
  int levelB = -1;  // --black
  int games = 0;
  uint64_t seed = 1;
  int openings = 4;
  int timeMs = 0;  // 0: shipped budgets
  int jobs = 0;
  int maxPlies = 300;
  std::string libA;  // --white-lib: empty for this build's engine
  std::string libB;  // --black-lib
};

using BotFn = ZKMove* (*)(const ZKBoard*, int32_t, eColor, const ZKBotOptions*, ZKError*);

// The bot entry of a shared library, loaded once and kept for the whole run. Each library
// keeps its own copy of the engine, so it must resolve its calls inside itself.
BotFn LoadBot(const std::string& path) {
  if (path.empty()) return &ZKBot_calculateBestMoveWithOptions;
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "botmatch: cannot load %s: %s\n", path.c_str(), dlerror());
    std::exit(1);
  }
  void* sym = dlsym(handle, "ZKBot_calculateBestMoveWithOptions");
  if (!sym) {
    std::fprintf(stderr, "botmatch: %s has no ZKBot_calculateBestMoveWithOptions\n", path.c_str());
    std::exit(1);
  }
  return reinterpret_cast<BotFn>(sym);
}

struct Bots {
  BotFn a = nullptr;
  BotFn b = nullptr;
};

enum class Outcome { AWins, BWins, Draw, Capped };

struct GameRecord {
  Outcome outcome = Outcome::Draw;
  int plies = 0;
};

struct Timings {
  std::mutex lock;
  std::vector<double> ms[2];  // per player: the first level, the second
};

int Budget(int level, int timeMs) {
  if (timeMs <= 0) return 0;
  const int base = zk::LevelDefaults(level).timeBudgetMs;
  const int top = zk::LevelDefaults(zk::kMaxLevel).timeBudgetMs;
  return std::max(1, static_cast<int>(static_cast<int64_t>(base) * timeMs / top));
}

void Fail(const char* what, ZKError code) {
  std::fprintf(stderr, "botmatch: %s: %s\n", what, ZKError_message(code));
  std::exit(2);
}

GameRecord PlayGame(const Config& cfg, const Bots& bots, int game, Timings& timings) {
  const bool aIsWhite = game % 2 == 0;
  ZKGameMode mode{eGameType_Local, eColor_White, 0};
  ZKError err = ZK_OK;
  ZKGameState* state = ZKGameState_new(&mode, &err);
  if (!state) Fail("new game", err);

  GameRecord rec;
  // Both games of a pair start from the same random opening.
  uint64_t rng = Mix(cfg.seed, static_cast<uint64_t>(game / 2));
  for (int ply = 0; ply < cfg.openings && state->status == eGameStatus_Running; ++ply) {
    ZKMoveList* list = ZKGameState_calculateMoves(state, &err);
    if (!list) Fail("move list", err);
    int n = 0;
    for (ZKMoveNode* node = list->head; node; node = node->link) ++n;
    if (n == 0) {
      ZKMoveList_free(list);
      break;
    }
    rng = Mix(rng, static_cast<uint64_t>(ply));
    int pick = static_cast<int>(rng % static_cast<uint64_t>(n));
    ZKMoveNode* node = list->head;
    while (pick-- > 0) node = node->link;
    const ZKError applied = ZKGameState_applyMove(state, &node->move);
    ZKMoveList_free(list);
    if (applied != ZK_OK) Fail("opening move", applied);
    ++rec.plies;
  }

  while (state->status == eGameStatus_Running && rec.plies < cfg.maxPlies) {
    const eColor side = ZKGameState_turnColor(state);
    const bool aToMove = (side == eColor_White) == aIsWhite;
    const int level = aToMove ? cfg.levelA : cfg.levelB;
    const BotFn bot = aToMove ? bots.a : bots.b;
    ZKBotOptions opts{Budget(level, cfg.timeMs), Mix(cfg.seed ^ 0xB07ULL, static_cast<uint64_t>(game) * 1000 + static_cast<uint64_t>(rec.plies))};
    const auto t0 = std::chrono::steady_clock::now();
    ZKMove* move = bot(&state->board, level, side, &opts, &err);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!move) {
      // The engine ends a game before a side is left without moves.
      Fail("bot move", err);
    }
    {
      std::lock_guard<std::mutex> g(timings.lock);
      timings.ms[aToMove ? 0 : 1].push_back(ms);
    }
    if (!ZKGameState_validateMove(state, move, &err)) {
      std::fprintf(stderr, "botmatch: level %d played an illegal move in game %d at ply %d\n", level, game, rec.plies);
      std::exit(3);
    }
    const ZKError applied = ZKGameState_applyMove(state, move);
    ZKMove_delete(move);
    if (applied != ZK_OK) Fail("apply bot move", applied);
    ++rec.plies;
  }

  if (state->status == eGameStatus_Winner) {
    // After the winning move the loser is to move.
    const eColor winner = eColorCompliment(ZKGameState_turnColor(state));
    rec.outcome = (winner == eColor_White) == aIsWhite ? Outcome::AWins : Outcome::BWins;
  } else if (state->status == eGameStatus_Tie) {
    rec.outcome = Outcome::Draw;
  } else {
    rec.outcome = Outcome::Capped;
  }
  ZKGameState_delete(state);
  return rec;
}

void Usage() {
  std::fprintf(stderr,
               "usage: botmatch --white L --black L --games N [--seed S] [--openings K] [--time-ms T]\n"
               "                [--jobs J] [--max-plies P]\n"
               "  L: bot level 0..4; --white is the first level, it plays White in even games\n"
               "  --time-ms T: level 4 thinks T ms a move, the other levels their default scaled alike\n"
               "  --white-lib / --black-lib PATH: that side's bot from another engine build (a shared library)\n");
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double EloOf(double score) {
  const double s = std::clamp(score, 1e-3, 1 - 1e-3);
  return -400.0 * std::log10(1.0 / s - 1.0);
}

struct Rating {
  double elo = 0, low = 0, high = 0;
};

// Elo of the first level with a two-sigma interval. The two games of a pair share an
// opening, so their results are not independent: the spread is taken over pair scores.
Rating RatingOf(const std::vector<GameRecord>& records) {
  std::vector<double> units;
  for (size_t i = 0; i < records.size(); i += 2) {
    double sum = 0;
    int n = 0;
    for (size_t j = i; j < std::min(records.size(), i + 2); ++j, ++n)
      sum += records[j].outcome == Outcome::AWins ? 1.0 : records[j].outcome == Outcome::BWins ? 0.0 : 0.5;
    units.push_back(sum / n);
  }
  double mean = 0;
  for (double u : units) mean += u;
  mean /= static_cast<double>(units.size());
  double var = 0;
  for (double u : units) var += (u - mean) * (u - mean);
  const double n = static_cast<double>(units.size());
  const double sigma = n > 1 ? std::sqrt(var / (n - 1) / n) : 0.5;
  return Rating{EloOf(mean), EloOf(mean - 2 * sigma), EloOf(mean + 2 * sigma)};
}

struct Tally {
  int wins = 0, draws = 0, losses = 0, capped = 0;  // capped games count as draws too
};

Tally TallyOf(const std::vector<GameRecord>& records) {
  Tally t;
  for (const GameRecord& r : records) {
    switch (r.outcome) {
      case Outcome::AWins: ++t.wins; break;
      case Outcome::BWins: ++t.losses; break;
      case Outcome::Draw: ++t.draws; break;
      case Outcome::Capped: ++t.draws, ++t.capped; break;
    }
  }
  return t;
}

double Mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

}  // namespace

int main(int argc, char** argv) {
  Config cfg;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    }
    if (i + 1 >= argc) {
      Usage();
      return 1;
    }
    const char* value = argv[++i];
    auto take = [value](long long lo, long long hi, auto& field) {
      long long v = 0;
      if (!ParseInt(value, lo, hi, v)) return false;
      field = static_cast<std::remove_reference_t<decltype(field)>>(v);
      return true;
    };
    bool ok = false;
    if (arg == "--white") ok = take(0, 4, cfg.levelA);
    else if (arg == "--black") ok = take(0, 4, cfg.levelB);
    else if (arg == "--games") ok = take(1, 1000000, cfg.games);
    else if (arg == "--seed") ok = take(0, INT64_MAX, cfg.seed);
    else if (arg == "--openings") ok = take(0, 100, cfg.openings);
    else if (arg == "--time-ms") ok = take(1, 600000, cfg.timeMs);
    else if (arg == "--jobs") ok = take(1, 1024, cfg.jobs);
    else if (arg == "--max-plies") ok = take(1, 100000, cfg.maxPlies);
    else if (arg == "--white-lib") cfg.libA = value, ok = !cfg.libA.empty();
    else if (arg == "--black-lib") cfg.libB = value, ok = !cfg.libB.empty();
    if (!ok) {
      std::fprintf(stderr, "botmatch: bad option %s %s\n", arg.c_str(), value);
      Usage();
      return 1;
    }
  }
  if (cfg.levelA < 0 || cfg.levelB < 0 || cfg.games <= 0) {
    Usage();
    return 1;
  }
  if (cfg.jobs <= 0) cfg.jobs = std::max(1u, std::thread::hardware_concurrency() / 2);
  cfg.jobs = std::min(cfg.jobs, cfg.games);

  const Bots bots{LoadBot(cfg.libA), LoadBot(cfg.libB)};
  std::vector<GameRecord> records(static_cast<size_t>(cfg.games));
  Timings timings;
  std::atomic<int> next{0};
  std::mutex progressLock;
  std::vector<bool> finished(static_cast<size_t>(cfg.games), false);
  int done = 0;
  std::vector<std::thread> workers;
  for (int j = 0; j < cfg.jobs; ++j) {
    workers.emplace_back([&] {
      for (int g = next++; g < cfg.games; g = next++) {
        const GameRecord rec = PlayGame(cfg, bots, g, timings);
        std::lock_guard<std::mutex> guard(progressLock);
        records[static_cast<size_t>(g)] = rec;
        finished[static_cast<size_t>(g)] = true;
        if (++done % 20 == 0) {
          // The running result over the opening pairs finished so far, for long runs.
          std::vector<GameRecord> pairs;
          for (size_t i = 0; i + 1 < records.size(); i += 2)
            if (finished[i] && finished[i + 1]) pairs.push_back(records[i]), pairs.push_back(records[i + 1]);
          const Tally t = TallyOf(pairs);
          const Rating r = pairs.empty() ? Rating{} : RatingOf(pairs);
          std::fprintf(stderr, "  %d/%d games; %zu in finished pairs: +%d =%d -%d, Elo %+.0f [%+.0f, %+.0f]\n", done,
                       cfg.games, pairs.size(), t.wins, t.draws, t.losses, r.elo, r.low, r.high);
        }
      }
    });
  }
  for (auto& w : workers) w.join();

  const Tally tally = TallyOf(records);
  const int wins = tally.wins, losses = tally.losses, draws = tally.draws, capped = tally.capped;
  long long plies = 0;
  for (const GameRecord& r : records) plies += r.plies;
  const double score = 100.0 * (wins + draws / 2.0) / cfg.games;
  std::printf("level %d vs level %d: %d games, %d jobs, seed %llu, %d opening plies, %s\n", cfg.levelA, cfg.levelB,
              cfg.games, cfg.jobs, static_cast<unsigned long long>(cfg.seed), cfg.openings,
              cfg.timeMs > 0 ? ("level-4 budget " + std::to_string(cfg.timeMs) + " ms, others scaled").c_str()
                             : "default budgets");
  std::printf("level %d: wins %d, draws %d (%d at the %d-ply cap), losses %d, score %.1f%%\n", cfg.levelA, wins, draws,
              capped, cfg.maxPlies, losses, score);
  std::printf("average game length %.1f plies\n", static_cast<double>(plies) / cfg.games);
  const Rating elo = RatingOf(records);
  std::printf("first level: Elo %+.0f, 2 sigma [%+.0f, %+.0f] (from the score of each opening pair)\n", elo.elo,
              elo.low, elo.high);
  for (int p = 0; p < 2; ++p) {
    const auto& v = timings.ms[p];
    const std::string& lib = p == 0 ? cfg.libA : cfg.libB;
    std::printf("level %d%s%s: %zu bot moves, mean %.1f ms, median %.1f ms, max %.1f ms per move\n",
                p == 0 ? cfg.levelA : cfg.levelB, lib.empty() ? "" : " from ", lib.c_str(), v.size(), Mean(v), Median(v),
                v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()));
  }
  return 0;
}
