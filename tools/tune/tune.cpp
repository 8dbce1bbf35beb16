// tune: fits the evaluation's weights to the results of self-play games (Texel's method).
//
//   tune --games N [--depth D] [--jobs J] [--seed S] [--write FILE]   play games, keep positions
//   tune --read FILE [--passes P]                                      fit the weights
//   (both at once: --games N ... without --write tunes what was just played)
//
// Every quiet position (no capture pending) of a game, after its random opening, is kept
// with the game's result for White. The fit minimises the mean squared difference between
// the result and sigmoid(K * eval / 100), with the evaluation from White's side: first K
// for the current weights, then each weight in turn nudged up and down while that helps
// (coordinate descent with shrinking steps); the runaway bonus stays as set. The output is the weights to paste into
// EvalWeights; whether they play better is for botmatch to say.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "rules/zeplogic/src/capi.h"
#include "rules/zeplogic/src/eval.h"
#include "rules/zeplogic/src/movegen.h"
#include "rules/zeplogic/src/search.h"
#include "rules/zeplogic/zeplogic.h"
#include "tools/ToolArgs.h"

namespace {

using tools::Mix;
using tools::ParseInt;

struct Sample {
  zk::Position pos;
  float result = 0.5f;  // for White: 1 win, 0.5 draw, 0 loss
};

struct Options {
  int games = 0;
  int depth = 4;
  int jobs = 4;
  int openings = 6;
  uint64_t seed = 1;
  int passes = 6;
  std::string read, write;
};

// One game through the C interface, so the real end and draw rules decide it.
std::vector<Sample> PlayGame(const Options& o, int game) {
  ZKGameMode mode{eGameType_Local, eColor_White, 0};
  ZKGameState* state = ZKGameState_new(&mode, nullptr);
  if (!state) std::exit(2);
  zk::LevelConfig cfg = zk::LevelDefaults(zk::kMaxLevel);
  cfg.timeBudgetMs = 0;
  cfg.maxDepth = o.depth;
  cfg.noise = 6;  // enough to vary the games, too little to spoil them
  cfg.ttLog2 = 16;  // a fresh table per move: a big one would cost more to clear than to fill
  std::vector<zk::Position> kept;
  uint64_t rng = Mix(o.seed, static_cast<uint64_t>(game));
  for (int ply = 0; ply < 300 && state->status == eGameStatus_Running; ++ply) {
    const zk::Position pos = zk::ToPosition(state->board, ZKGameState_turnColor(state));
    zk::MoveList list;
    zk::GenerateMoves(pos, list, false);
    if (list.count == 0) break;
    zk::MoveRec m;
    if (ply < o.openings) {
      rng = Mix(rng, static_cast<uint64_t>(ply));
      m = list.moves[rng % static_cast<uint64_t>(list.count)];
    } else {
      if (!zk::HasCapture(pos)) kept.push_back(pos);
      rng = Mix(rng, 77);
      m = zk::RunSearch(pos, cfg, rng | 1).move;
    }
    ZKMove move;
    zk::ToZKMove(m, move);
    if (ZKGameState_applyMove(state, &move) != ZK_OK) {
      // The search answers with a unique move; find the path that spells it.
      for (int i = 0; i < list.count; ++i)
        if (list.moves[i].from == m.from && list.moves[i].to == m.to && list.moves[i].captured == m.captured) {
          zk::ToZKMove(list.moves[i], move);
          break;
        }
      if (ZKGameState_applyMove(state, &move) != ZK_OK) std::exit(3);
    }
  }
  float result = 0.5f;
  if (state->status == eGameStatus_Winner) result = ZKGameState_turnColor(state) == eColor_Black ? 1.0f : 0.0f;
  ZKGameState_delete(state);
  std::vector<Sample> out;
  for (const zk::Position& p : kept) out.push_back(Sample{p, result});
  return out;
}

std::vector<Sample> Play(const Options& o) {
  std::vector<Sample> all;
  std::mutex lock;
  std::atomic<int> next{0};
  std::vector<std::thread> workers;
  for (int j = 0; j < o.jobs; ++j) {
    workers.emplace_back([&] {
      for (int g = next++; g < o.games; g = next++) {
        std::vector<Sample> s = PlayGame(o, g);
        std::lock_guard<std::mutex> guard(lock);
        all.insert(all.end(), s.begin(), s.end());
        if ((g + 1) % 200 == 0) std::fprintf(stderr, "  %d games\n", g + 1);
      }
    });
  }
  for (auto& w : workers) w.join();
  return all;
}

bool Write(const std::string& file, const std::vector<Sample>& samples) {
  std::ofstream out(file);
  for (const Sample& s : samples)
    out << s.pos.white << ' ' << s.pos.black << ' ' << s.pos.kings << ' ' << int{s.pos.toMove} << ' ' << s.result << '\n';
  return static_cast<bool>(out);
}

bool Read(const std::string& file, std::vector<Sample>& samples) {
  std::ifstream in(file);
  if (!in) return false;
  uint64_t w, b, k;
  int side;
  float r;
  while (in >> w >> b >> k >> side >> r) {
    Sample s;
    s.pos.white = w;
    s.pos.black = b;
    s.pos.kings = k;
    s.pos.toMove = side ? zk::Black : zk::White;
    s.result = r;
    samples.push_back(s);
  }
  return true;
}

double Loss(const std::vector<Sample>& samples, const zk::EvalWeights& w, double k) {
  double sum = 0;
  for (const Sample& s : samples) {
    const int view = zk::Evaluate(s.pos, w);
    const double white = s.pos.toMove == zk::White ? view : -view;
    const double p = 1.0 / (1.0 + std::exp(-k * white / 100.0));
    sum += (s.result - p) * (s.result - p);
  }
  return sum / static_cast<double>(samples.size());
}

// Every tunable weight, with the step it starts moving by.
struct Field {
  const char* name;
  int* value;
  int step;
};

std::vector<Field> Fields(zk::EvalWeights& w) {
  std::vector<Field> f = {{"king", &w.king, 16},           {"centre", &w.centre, 2},
                          {"nearCentre", &w.nearCentre, 2}, {"edge", &w.edge, 2},
                          {"guardInner", &w.guardInner, 4}, {"guardOuter", &w.guardOuter, 4},
                          {"kingMobility", &w.kingMobility, 1}, {"kingOnLongDiagonal", &w.kingOnLongDiagonal, 4},
                          {"imbalance", &w.imbalance, 2},   {"tempo", &w.tempo, 2}};
  static const char* const kMid[8] = {"", "advanceMid[1]", "advanceMid[2]", "advanceMid[3]", "advanceMid[4]", "advanceMid[5]", "advanceMid[6]", ""};
  static const char* const kEnd[8] = {"", "advanceEnd[1]", "advanceEnd[2]", "advanceEnd[3]", "advanceEnd[4]", "advanceEnd[5]", "advanceEnd[6]", ""};
  for (size_t i = 1; i <= 6; ++i) f.push_back({kMid[i], &w.advanceMid[i], 2});
  for (size_t i = 1; i <= 6; ++i) f.push_back({kEnd[i], &w.advanceEnd[i], 4});
  // The runaway bonus is left as set by hand: the few positions with a free run cannot
  // outweigh what search shows about them (a crown in so many moves).
  return f;
}

double FitK(const std::vector<Sample>& samples, const zk::EvalWeights& w) {
  double lo = 0.05, hi = 5.0;
  for (int i = 0; i < 40; ++i) {  // golden-section search: the loss is unimodal in K
    const double a = hi - (hi - lo) / 1.618, b = lo + (hi - lo) / 1.618;
    if (Loss(samples, w, a) < Loss(samples, w, b)) hi = b;
    else lo = a;
  }
  return (lo + hi) / 2;
}

void Print(const zk::EvalWeights& w) {
  auto arr = [](const std::array<int, 8>& a) {
    std::string s = "{";
    for (size_t i = 0; i < a.size(); ++i) s += (i ? ", " : "") + std::to_string(a[i]);
    return s + "}";
  };
  std::printf("king %d\nadvanceMid %s\nadvanceEnd %s\ncentre %d nearCentre %d edge %d\nguardInner %d guardOuter %d\n"
              "kingMobility %d kingOnLongDiagonal %d imbalance %d tempo %d\nrunaway %s\n",
              w.king, arr(w.advanceMid).c_str(), arr(w.advanceEnd).c_str(), w.centre, w.nearCentre, w.edge,
              w.guardInner, w.guardOuter, w.kingMobility, w.kingOnLongDiagonal, w.imbalance, w.tempo,
              arr(w.runaway).c_str());
}

void Tune(const std::vector<Sample>& samples, int passes) {
  zk::EvalWeights w = zk::kEvalWeights;
  const double k = FitK(samples, w);
  double best = Loss(samples, w, k);
  std::printf("%zu positions, K %.3f, loss with the current weights %.6f\n", samples.size(), k, best);
  std::vector<Field> fields = Fields(w);
  for (int pass = 0; pass < passes; ++pass) {
    bool moved = false;
    for (Field& f : fields) {
      for (int dir : {1, -1}) {
        while (true) {
          *f.value += dir * f.step;
          const double l = Loss(samples, w, k);
          if (l < best) {
            best = l;
            moved = true;
            continue;
          }
          *f.value -= dir * f.step;
          break;
        }
      }
    }
    std::fprintf(stderr, "  pass %d: loss %.6f\n", pass + 1, best);
    if (!moved) {
      bool any = false;
      for (Field& f : fields)
        if (f.step > 1) f.step /= 2, any = true;
      if (!any) break;
    }
  }
  std::printf("loss after fitting %.6f\n", best);
  Print(w);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    long long v = 0;
    bool ok = true;
    if (arg == "--games") ok = ParseInt(argv[i + 1], 1, 10000000, v), o.games = static_cast<int>(v);
    else if (arg == "--depth") ok = ParseInt(argv[i + 1], 1, 30, v), o.depth = static_cast<int>(v);
    else if (arg == "--jobs") ok = ParseInt(argv[i + 1], 1, 256, v), o.jobs = static_cast<int>(v);
    else if (arg == "--seed") ok = ParseInt(argv[i + 1], 0, INT64_MAX, v), o.seed = static_cast<uint64_t>(v);
    else if (arg == "--passes") ok = ParseInt(argv[i + 1], 1, 1000, v), o.passes = static_cast<int>(v);
    else if (arg == "--read") o.read = argv[i + 1];
    else if (arg == "--write") o.write = argv[i + 1];
    else ok = false;
    if (!ok) {
      std::fprintf(stderr, "tune: bad option %s %s\n", argv[i], argv[i + 1]);
      return 1;
    }
  }
  if (o.games == 0 && o.read.empty()) {
    std::fprintf(stderr, "usage: tune --games N [--depth D] [--jobs J] [--seed S] [--write FILE] | --read FILE [--passes P]\n");
    return 1;
  }
  std::vector<Sample> samples;
  if (!o.read.empty() && !Read(o.read, samples)) {
    std::fprintf(stderr, "tune: cannot read %s\n", o.read.c_str());
    return 1;
  }
  if (o.games > 0) {
    std::vector<Sample> played = Play(o);
    samples.insert(samples.end(), played.begin(), played.end());
    if (!o.write.empty()) {
      if (!Write(o.write, samples)) {
        std::fprintf(stderr, "tune: cannot write %s\n", o.write.c_str());
        return 1;
      }
      std::printf("%zu positions written to %s\n", samples.size(), o.write.c_str());
      return 0;
    }
  }
  if (samples.empty()) {
    std::fprintf(stderr, "tune: no positions\n");
    return 1;
  }
  Tune(samples, o.passes);
  return 0;
}
