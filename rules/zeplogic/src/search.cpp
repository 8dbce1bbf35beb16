#include "rules/zeplogic/src/search.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "rules/zeplogic/src/bitboard.h"
#include "rules/zeplogic/src/eval.h"
#include "rules/zeplogic/src/tt.h"

namespace zk {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kInf = 32000;
constexpr int kMaxPly = 128;
constexpr int kWinBound = kWinScore - kMaxPly;  // scores beyond this are forced results
constexpr int kMaxDepth = 64;
constexpr uint64_t kTimeCheckMask = 1023;  // look at the clock every 1024 nodes
constexpr int kHardStopPermille = 930;     // of the budget; the rest is for unwinding and a loaded machine
constexpr double kDefaultGrowth = 2.0;     // iteration time ratio before one is measured
constexpr double kMinGrowth = 1.2;
constexpr double kMaxGrowth = 6.0;
// Share of the predicted time that must still fit for the next iteration to start.
// Below 1 on purpose: a cut iteration is not wasted, as the root's best move so far is
// searched first and every root move it finishes may replace it. Tuned so the top level
// spends 80-95 % of its budget (tools/bench, BM_SearchLevel4Budget).
constexpr double kFinishOptimism = 0.25;

// Small, fast and the same on every platform (std distributions are not).
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }

 private:
  uint64_t state_;
};

// Mate scores are stored relative to the node so they stay right at another ply.
int ToTT(int score, int ply) {
  if (score > kWinBound) return score + ply;
  if (score < -kWinBound) return score - ply;
  return score;
}
int FromTT(int score, int ply) {
  if (score > kWinBound) return score - ply;
  if (score < -kWinBound) return score + ply;
  return score;
}

bool Promotes(const Position& pos, const MoveRec& m) {
  if (pos.kings & Bit(m.from)) return false;
  const int row = m.to >> 3;
  return pos.toMove == White ? row == 7 : row == 0;
}

struct Killer {
  uint8_t from = 0;
  uint8_t to = 0;
  bool valid = false;
  bool Is(const MoveRec& m) const { return valid && m.from == from && m.to == to; }
};

// Move list and ordering scratch of one ply, kept off the stack so deep lines stay cheap.
struct Frame {
  MoveList list;
  std::array<int, kMaxMoves> score{};
  std::array<uint8_t, kMaxMoves> order{};
};

class Searcher {
 public:
  Searcher(const LevelConfig& config, uint64_t seed, Clock::time_point start)
      : start_(start),
        cfg_(config),
        rng_(seed),
        tt_(std::clamp(config.ttLog2, 8, 24)),
        frames_(kMaxPly + 1),
        history_(2 * 64 * 64, 0) {}

  SearchResult Run(const Position& root);

 private:
  int Search(const Position& pos, uint64_t key, int depth, int alpha, int beta, int ply);
  int Quiesce(const Position& pos, int alpha, int beta, int ply);
  int Leaf(const Position& pos, int alpha, int beta, int ply);
  void ScoreMoves(const Position& pos, Frame& f, int ply, int ttMove);
  static int PickNext(Frame& f, int n);
  void NoteCutoff(const Position& pos, const MoveRec& m, int depth, int ply);
  int& History(const Position& pos, const MoveRec& m) {
    return history_[static_cast<size_t>((pos.toMove == White ? 0 : 4096) + m.from * 64 + m.to)];
  }

  bool NextIterationFits(Clock::time_point iterationStart);

  void Tick() {
    ++nodes_;
    if (timed_ && (nodes_ & kTimeCheckMask) == 0 && Clock::now() >= deadline_) stop_ = true;
  }

  Clock::time_point start_;  // the caller's start: the budget also covers setting up the tables
  LevelConfig cfg_;
  Rng rng_;
  TranspositionTable tt_;
  std::vector<Frame> frames_;
  std::vector<int> history_;
  std::array<std::array<Killer, 2>, kMaxPly + 1> killers_{};
  std::array<uint64_t, kMaxPly + 1> path_{};
  uint64_t nodes_ = 0;
  int rootDepth_ = 1;
  bool timed_ = false;
  bool stop_ = false;
  Clock::duration budget_{};
  Clock::time_point deadline_;
  Clock::duration lastIteration_{};  // time of the last completed iteration
};

// Iteration times grow by a fairly steady factor: the next one's time is predicted from
// the growth measured over the last two. One that runs long is cut at the hard stop,
// keeping whatever its finished root moves proved.
bool Searcher::NextIterationFits(Clock::time_point iterationStart) {
  const Clock::time_point now = Clock::now();
  const Clock::duration took = now - iterationStart;
  double growth = kDefaultGrowth;
  // Sub-millisecond iterations are mostly noise and table set-up: trust the default.
  if (lastIteration_ >= std::chrono::microseconds(500))
    growth = std::clamp(static_cast<double>(took.count()) / static_cast<double>(lastIteration_.count()), kMinGrowth,
                        kMaxGrowth);
  lastIteration_ = took;
  const auto predicted = std::chrono::duration_cast<Clock::duration>(took * growth * kFinishOptimism);
  return now + predicted < start_ + budget_;
}

void Searcher::ScoreMoves(const Position& pos, Frame& f, int ply, int ttMove) {
  for (int i = 0; i < f.list.count; ++i) {
    const MoveRec& m = f.list.moves[i];
    int s;
    if (i == ttMove) {
      s = 1 << 30;
    } else if (m.jumps > 0) {
      // Every capture here takes the same number of pieces: prefer taking kings and crowning.
      s = (1 << 24) + 16 * Popcount(m.captured & pos.kings) + (Promotes(pos, m) ? 8 : 0);
    } else if (Promotes(pos, m)) {
      s = 1 << 23;
    } else if (killers_[ply][0].Is(m)) {
      s = 1 << 22;
    } else if (killers_[ply][1].Is(m)) {
      s = (1 << 22) - 1;
    } else {
      s = History(pos, m);
    }
    f.score[i] = s;
    f.order[i] = static_cast<uint8_t>(i);
  }
}

// Selection step: the best of the moves not tried yet goes to slot n.
int Searcher::PickNext(Frame& f, int n) {
  int best = n;
  for (int i = n + 1; i < f.list.count; ++i)
    if (f.score[i] > f.score[best]) best = i;
  std::swap(f.score[n], f.score[best]);
  std::swap(f.order[n], f.order[best]);
  return f.order[n];
}

void Searcher::NoteCutoff(const Position& pos, const MoveRec& m, int depth, int ply) {
  if (m.jumps > 0) return;
  if (!killers_[ply][0].Is(m)) {
    killers_[ply][1] = killers_[ply][0];
    killers_[ply][0] = Killer{m.from, m.to, true};
  }
  int& h = History(pos, m);
  h += depth * depth;
  if (h > (1 << 20)) {
    for (int& v : history_) v /= 2;
  }
}

int Searcher::Leaf(const Position& pos, int alpha, int beta, int ply) {
  if (cfg_.quiescence) return Quiesce(pos, alpha, beta, ply);
  Tick();
  if (!HasAnyMove(pos)) return -kWinScore + ply;
  return Evaluate(pos);
}

// Captures are forced, so a position with one pending is not quiet: play them all out.
int Searcher::Quiesce(const Position& pos, int alpha, int beta, int ply) {
  Tick();
  if (stop_) return 0;
  if (!HasCapture(pos)) {
    if (!HasAnyMove(pos)) return -kWinScore + ply;
    return Evaluate(pos);
  }
  if (ply >= kMaxPly) return Evaluate(pos);
  Frame& f = frames_[static_cast<size_t>(ply)];
  GenerateMoves(pos, f.list, true);
  ScoreMoves(pos, f, ply, -1);
  int best = -kInf;
  for (int n = 0; n < f.list.count; ++n) {
    const int idx = PickNext(f, n);
    const int s = -Quiesce(MakeMove(pos, f.list.moves[idx]), -beta, -alpha, ply + 1);
    if (stop_) return 0;
    if (s > best) {
      best = s;
      if (s > alpha) {
        alpha = s;
        if (s >= beta) break;
      }
    }
  }
  return best;
}

int Searcher::Search(const Position& pos, uint64_t key, int depth, int alpha, int beta, int ply) {
  if (depth <= 0 || ply >= kMaxPly) return Leaf(pos, alpha, beta, ply);
  Tick();
  if (stop_) return 0;

  const bool pvNode = beta - alpha > 1;
  path_[static_cast<size_t>(ply)] = key;
  // Kings shuffling back to a position already on this line make no progress.
  if (pos.kings) {
    for (int i = ply - 2; i >= 0; i -= 2)
      if (path_[static_cast<size_t>(i)] == key) return 0;
  }

  int ttMove = -1;
  if (const TTEntry* e = tt_.Probe(key)) {
    ttMove = e->move;
    if (!pvNode && e->depth >= depth) {
      const int s = FromTT(e->score, ply);
      if (e->bound == Bound::Exact || (e->bound == Bound::Lower && s >= beta) ||
          (e->bound == Bound::Upper && s <= alpha))
        return s;
    }
  }

  Frame& f = frames_[static_cast<size_t>(ply)];
  GenerateMoves(pos, f.list, true);
  if (f.list.count == 0) return -kWinScore + ply;
  if (ttMove >= f.list.count) ttMove = -1;
  ScoreMoves(pos, f, ply, ttMove);

  // A forced reply costs nothing to look through; bounded so forced chains cannot run away.
  const int extension = f.list.count == 1 && ply < 2 * rootDepth_ ? 1 : 0;
  const int origAlpha = alpha;
  int best = -kInf;
  int bestIdx = 0;
  for (int n = 0; n < f.list.count; ++n) {
    const int idx = PickNext(f, n);
    const MoveRec& m = f.list.moves[idx];
    const Position next = MakeMove(pos, m);
    const uint64_t nextKey = KeyAfter(pos, key, m);
    const int newDepth = depth - 1 + extension;
    int s;
    if (n == 0) {
      s = -Search(next, nextKey, newDepth, -beta, -alpha, ply + 1);
    } else {
      // Late quiet moves are rarely best: look at them shallower first.
      const bool reducible = m.jumps == 0 && depth >= 3 && n >= 3 && !Promotes(pos, m) &&
                             !killers_[static_cast<size_t>(ply)][0].Is(m) && !killers_[static_cast<size_t>(ply)][1].Is(m);
      const int r = reducible ? (n >= 8 && depth >= 5 ? 2 : 1) : 0;
      s = -Search(next, nextKey, newDepth - r, -alpha - 1, -alpha, ply + 1);
      if (s > alpha && r > 0) s = -Search(next, nextKey, newDepth, -alpha - 1, -alpha, ply + 1);
      if (s > alpha && s < beta) s = -Search(next, nextKey, newDepth, -beta, -alpha, ply + 1);
    }
    if (stop_) return 0;
    if (s > best) {
      best = s;
      bestIdx = idx;
      if (s > alpha) {
        alpha = s;
        if (s >= beta) {
          NoteCutoff(pos, m, depth, ply);
          break;
        }
      }
    }
  }

  const Bound bound = best >= beta ? Bound::Lower : best > origAlpha ? Bound::Exact : Bound::Upper;
  tt_.Store(key, depth, ToTT(best, ply), bound, bestIdx);
  return best;
}

SearchResult Searcher::Run(const Position& root) {
  SearchResult result;
  timed_ = cfg_.timeBudgetMs > 0;
  // Stop a little early: unwinding and handing the move back must fit in the budget too.
  budget_ = std::chrono::microseconds(int64_t{cfg_.timeBudgetMs} * 1000);
  deadline_ = start_ + budget_ * kHardStopPermille / 1000;

  MoveList rootList;
  GenerateMoves(root, rootList, true);
  if (rootList.count == 0) return result;
  result.move = rootList.moves[0];
  if (rootList.count == 1) return result;
  if (cfg_.randomPercent > 0 && rng_.Below(100) < cfg_.randomPercent) {
    result.move = rootList.moves[rng_.Below(rootList.count)];
    return result;
  }

  const int count = rootList.count;
  std::vector<int> order(static_cast<size_t>(count));
  std::vector<int> noise(static_cast<size_t>(count), 0);
  std::vector<int> scores(static_cast<size_t>(count), -kInf);
  for (int i = 0; i < count; ++i) {
    order[static_cast<size_t>(i)] = i;
    if (cfg_.noise > 0) noise[static_cast<size_t>(i)] = rng_.Between(-cfg_.noise, cfg_.noise);
  }
  const uint64_t rootKey = PositionKey(root);
  path_[0] = rootKey;

  const int maxDepth = std::clamp(cfg_.maxDepth, 1, kMaxDepth);
  for (int depth = 1; depth <= maxDepth; ++depth) {
    const Clock::time_point iterationStart = Clock::now();
    rootDepth_ = depth;
    int alpha = -kInf;
    int bestIdx = -1;
    int bestScore = -kInf;
    for (size_t n = 0; n < order.size(); ++n) {
      const int idx = order[n];
      const Position next = MakeMove(root, rootList.moves[idx]);
      const uint64_t nextKey = KeyAfter(root, rootKey, rootList.moves[idx]);
      int s;
      if (cfg_.noise > 0) {
        // Noisy levels need every root move's true score, not just a bound.
        s = -Search(next, nextKey, depth - 1, -kInf, kInf, 1);
      } else if (n == 0) {
        s = -Search(next, nextKey, depth - 1, -kInf, kInf, 1);
      } else {
        s = -Search(next, nextKey, depth - 1, -alpha - 1, -alpha, 1);
        if (s > alpha && !stop_) s = -Search(next, nextKey, depth - 1, -kInf, -alpha, 1);
      }
      if (stop_) break;
      scores[static_cast<size_t>(idx)] = s;
      const int judged = s + noise[static_cast<size_t>(idx)];
      if (bestIdx < 0 || judged > bestScore) {
        bestScore = judged;
        bestIdx = idx;
      }
      alpha = std::max(alpha, s);
    }
    // A move that proved best before time ran out is kept even from an unfinished
    // iteration; without noise that is a full-window result, so it is sound.
    if (bestIdx >= 0 && (!stop_ || cfg_.noise == 0)) {
      result.move = rootList.moves[bestIdx];
      result.score = scores[static_cast<size_t>(bestIdx)];
      if (!stop_) result.depth = depth;
    }
    if (stop_) break;
    // Next iteration starts with this one's best, then the rest by score.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      if (a == bestIdx) return b != bestIdx;
      if (b == bestIdx) return false;
      return scores[static_cast<size_t>(a)] > scores[static_cast<size_t>(b)];
    });
    if (std::abs(result.score) > kWinBound && kWinScore - std::abs(result.score) <= depth) break;
    if (timed_ && !NextIterationFits(iterationStart)) break;
  }
  result.nodes = nodes_;
  return result;
}

uint64_t SystemSeed() {
  std::random_device rd;
  const uint64_t s = (uint64_t{rd()} << 32) ^ rd();
  return s ? s : 1;
}

}  // namespace

LevelConfig LevelDefaults(int level) {
  switch (std::clamp(level, kMinLevel, kMaxLevel)) {
    // Levels below the top are set by depth, with noise on the root scores that makes
    // them choose among moves of nearly the same worth: plausible slips that grow with
    // fewer plies seen. Each is about 250 Elo below the next (tools/botmatch/ladder.sh).
    case 0:  // a beginner: sees its move and the reply, slips often, now and then anything
      return LevelConfig{.maxDepth = 2, .timeBudgetMs = 300, .noise = 80, .randomPercent = 2, .quiescence = true, .ttLog2 = 12};
    case 1:
      return LevelConfig{.maxDepth = 3, .timeBudgetMs = 300, .noise = 50, .randomPercent = 0, .quiescence = true, .ttLog2 = 14};
    case 2:
      return LevelConfig{.maxDepth = 5, .timeBudgetMs = 400, .noise = 20, .randomPercent = 0, .quiescence = true, .ttLog2 = 16};
    case 3:
      return LevelConfig{.maxDepth = 9, .timeBudgetMs = 600, .noise = 5, .randomPercent = 0, .quiescence = true, .ttLog2 = 18};
    default:
      return LevelConfig{.maxDepth = kMaxDepth, .timeBudgetMs = 1000, .noise = 0, .randomPercent = 0, .quiescence = true, .ttLog2 = 20};
  }
}

SearchResult RunSearch(const Position& pos, const LevelConfig& config, uint64_t seed) {
  // Big tables: on the heap, owned by this call, so searches on other threads never meet.
  const Clock::time_point start = Clock::now();
  auto searcher = std::make_unique<Searcher>(config, seed, start);
  return searcher->Run(pos);
}

MoveRec SearchBestMove(const Position& pos, int level, const SearchOptions& options) {
  LevelConfig config = LevelDefaults(level);
  if (options.timeBudgetMs > 0) config.timeBudgetMs = options.timeBudgetMs;
  return RunSearch(pos, config, options.seed != 0 ? options.seed : SystemSeed()).move;
}

}  // namespace zk
