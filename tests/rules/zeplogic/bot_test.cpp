// The bot: legal answers at every level, forced moves, seeds, tactics, threads and the
// C entry's input checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "rules/zeplogic/src/eval.h"
#include "rules/zeplogic/src/movegen.h"
#include "rules/zeplogic/src/search.h"
#include "rules/zeplogic/zeplogic.h"

namespace {

using zk::MoveRec;
using zk::Position;

uint64_t Sq(int row, int col) { return uint64_t{1} << (row * 8 + col); }

uint64_t NextRandom(uint64_t& s) {
  uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

bool IsLegal(const Position& pos, const MoveRec& m) {
  zk::MoveList list;
  zk::GenerateMoves(pos, list, true);
  for (int i = 0; i < list.count; ++i) {
    const MoveRec& l = list.moves[i];
    if (l.from == m.from && l.to == m.to && l.captured == m.captured && l.jumps == m.jumps) return true;
  }
  return false;
}

// Positions from random games (openings, middlegames, king endings) plus random boards
// with many kings, where flying captures branch the most. Only positions with a move.
std::vector<Position> SamplePositions(int count, uint64_t seed) {
  std::vector<Position> out;
  uint64_t s = seed;
  while (static_cast<int>(out.size()) < count / 2) {
    Position p = zk::StartPosition();
    const int plies = static_cast<int>(NextRandom(s) % 90);
    bool alive = true;
    for (int i = 0; i < plies && alive; ++i) {
      zk::MoveList list;
      zk::GenerateMoves(p, list, true);
      if (list.count == 0) alive = false;
      else p = zk::MakeMove(p, list.moves[NextRandom(s) % static_cast<uint64_t>(list.count)]);
    }
    zk::MoveList list;
    zk::GenerateMoves(p, list, true);
    if (list.count > 0) out.push_back(p);
  }
  while (static_cast<int>(out.size()) < count) {
    Position p;
    for (int sq = 0; sq < 64; ++sq) {
      if (((sq >> 3) + (sq & 7)) % 2 != 0) continue;
      const uint64_t r = NextRandom(s) % 10;
      const uint64_t bit = uint64_t{1} << sq;
      if (r == 0) p.white |= bit;
      else if (r == 1) p.black |= bit;
      else if (r == 2) p.white |= bit, p.kings |= bit;
      else if (r == 3) p.black |= bit, p.kings |= bit;
    }
    // Men never stand on the row where they would have been crowned.
    p.kings |= (p.white & 0xFF00000000000000ULL) | (p.black & 0xFFULL);
    p.toMove = NextRandom(s) % 2 ? zk::Black : zk::White;
    zk::MoveList list;
    zk::GenerateMoves(p, list, true);
    if (p.white && p.black && list.count > 0) out.push_back(p);
  }
  return out;
}

ZKBoard BoardOf(const Position& p) { return ZKBoard{p.white, p.black, p.kings}; }
eColor ColorOf(const Position& p) { return p.toMove == zk::White ? eColor_White : eColor_Black; }

// A running state holding `p`, for the C interface's own validation.
ZKGameState StateOf(const Position& p) {
  ZKGameState s{};
  s.board = BoardOf(p);
  s.mode = ZKGameMode{eGameType_Local, eColor_White, 0};
  s.status = eGameStatus_Running;
  s.turn = p.toMove == zk::White ? 0 : 1;
  return s;
}

// The board turned half a turn with the colours swapped: the same game for the other side.
Position Mirrored(const Position& p) {
  auto flip = [](uint64_t b) {
    uint64_t r = 0;
    for (int sq = 0; sq < 64; ++sq)
      if ((b >> sq) & 1) r |= uint64_t{1} << (63 - sq);
    return r;
  };
  Position m;
  m.white = flip(p.black);
  m.black = flip(p.white);
  m.kings = flip(p.kings);
  m.toMove = p.toMove == zk::White ? zk::Black : zk::White;
  return m;
}

TEST(BotLegality, EveryLevelAnswersLegallyOnManyPositions) {
  const std::vector<Position> positions = SamplePositions(60, 7);
  for (int level = zk::kMinLevel; level <= zk::kMaxLevel; ++level) {
    for (size_t i = 0; i < positions.size(); ++i) {
      const Position& p = positions[i];
      zk::SearchOptions opts;
      opts.timeBudgetMs = level == zk::kMaxLevel ? 20 : 0;
      opts.seed = 1000 + i;
      const MoveRec m = zk::SearchBestMove(p, level, opts);
      ASSERT_TRUE(IsLegal(p, m)) << "level " << level << " position " << i;
    }
  }
}

TEST(BotLegality, CInterfaceMovesPassTheEnginesOwnValidation) {
  const std::vector<Position> positions = SamplePositions(24, 11);
  for (int level = zk::kMinLevel; level <= zk::kMaxLevel; ++level) {
    for (size_t i = 0; i < positions.size(); ++i) {
      const ZKBoard board = BoardOf(positions[i]);
      const ZKBotOptions opts{level == zk::kMaxLevel ? 15 : 0, 77 + i};
      ZKError err = ZK_ERR_NO_MEMORY;
      ZKMove* move = ZKBot_calculateBestMoveWithOptions(&board, level, ColorOf(positions[i]), &opts, &err);
      ASSERT_NE(move, nullptr);
      EXPECT_EQ(err, ZK_OK);
      const ZKGameState state = StateOf(positions[i]);
      EXPECT_NE(ZKGameState_validateMove(&state, move, nullptr), 0) << "level " << level << " position " << i;
      ZKMove_delete(move);
    }
  }
}

// Time running out inside the first iteration must still leave a legal move.
TEST(BotLegality, TinyBudgetStillGivesALegalMove) {
  const std::vector<Position> positions = SamplePositions(20, 23);
  for (size_t i = 0; i < positions.size(); ++i) {
    zk::LevelConfig cfg = zk::LevelDefaults(zk::kMaxLevel);
    cfg.timeBudgetMs = 1;
    const zk::SearchResult r = zk::RunSearch(positions[i], cfg, 5);
    EXPECT_TRUE(IsLegal(positions[i], r.move)) << "position " << i;
  }
}

// White: b2, c3, d4, f4; Black: d6, f6, f8, h8. d4-e5 forces f6xd4 (the only capture),
// then c3xe5xc7 takes two for one and the man on c7 is about to crown.
Position TwoForOneShot() {
  Position p;
  p.white = Sq(1, 1) | Sq(2, 2) | Sq(3, 3) | Sq(3, 5);
  p.black = Sq(5, 3) | Sq(5, 5) | Sq(7, 5) | Sq(7, 7);
  p.toMove = zk::White;
  return p;
}

struct ShotCase {
  const char* name;
  Position pos;
  int from;
  int to;
};

TEST(BotTactics, LevelFourPlaysTheShotForEitherColour) {
  const Position white = TwoForOneShot();
  const std::vector<ShotCase> cases = {
      {"white to move", white, 3 * 8 + 3, 4 * 8 + 4},
      {"black to move, mirrored", Mirrored(white), 63 - (3 * 8 + 3), 63 - (4 * 8 + 4)},
  };
  for (const ShotCase& c : cases) {
    zk::LevelConfig cfg = zk::LevelDefaults(zk::kMaxLevel);
    cfg.timeBudgetMs = 0;  // fixed depth: the same answer on a slow build
    cfg.maxDepth = 8;
    const zk::SearchResult r = zk::RunSearch(c.pos, cfg, 1);
    EXPECT_EQ(r.move.from, c.from) << c.name;
    EXPECT_EQ(r.move.to, c.to) << c.name;
    EXPECT_GE(r.score, zk::kManValue / 2) << c.name;
  }
}

TEST(BotForcedMove, OnlyMoveIsPlayedWithoutSearching) {
  // White's man on c3 must take d4; nothing else is legal.
  Position p;
  p.white = Sq(2, 2) | Sq(0, 0);
  p.black = Sq(3, 3) | Sq(7, 7);
  p.toMove = zk::White;
  zk::MoveList list;
  zk::GenerateMoves(p, list, true);
  ASSERT_EQ(list.count, 1);

  const zk::SearchResult r = zk::RunSearch(p, zk::LevelDefaults(zk::kMaxLevel), 1);
  EXPECT_EQ(r.nodes, 0u);
  EXPECT_EQ(r.depth, 0);
  EXPECT_EQ(r.move.to, list.moves[0].to);

  // Through the C entry with a budget far longer than any test run.
  const ZKBoard board = BoardOf(p);
  const ZKBotOptions opts{600000, 1};
  ZKError err = ZK_ERR_NO_MEMORY;
  ZKMove* move = ZKBot_calculateBestMoveWithOptions(&board, zk::kMaxLevel, eColor_White, &opts, &err);
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(err, ZK_OK);
  ASSERT_EQ(move->length, 3);
  EXPECT_EQ(move->blocks[0], 2 * 8 + 2);
  EXPECT_EQ(move->blocks[1], 3 * 8 + 3);
  EXPECT_EQ(move->blocks[2], 4 * 8 + 4);
  ZKMove_delete(move);
}

TEST(BotSeeds, SameSeedSameMove) {
  const std::vector<Position> positions = SamplePositions(30, 31);
  for (int level = 0; level <= 3; ++level) {
    for (size_t i = 0; i < positions.size(); ++i) {
      zk::LevelConfig cfg = zk::LevelDefaults(level);
      cfg.timeBudgetMs = 0;  // depth-bound, so the clock cannot change the answer
      const uint64_t seed = 4242 + i;
      const zk::SearchResult a = zk::RunSearch(positions[i], cfg, seed);
      const zk::SearchResult b = zk::RunSearch(positions[i], cfg, seed);
      EXPECT_EQ(a.move.from, b.move.from) << "level " << level << " position " << i;
      EXPECT_EQ(a.move.to, b.move.to) << "level " << level << " position " << i;
      EXPECT_EQ(a.move.captured, b.move.captured) << "level " << level << " position " << i;
    }
  }
}

TEST(BotSeeds, LowLevelsVaryWithTheSeedAndTopLevelDoesNot) {
  const Position start = zk::StartPosition();
  auto distinct = [&](int level) {
    std::set<std::pair<int, int>> moves;
    for (uint64_t seed = 1; seed <= 24; ++seed) {
      zk::LevelConfig cfg = zk::LevelDefaults(level);
      cfg.timeBudgetMs = 0;
      if (level == zk::kMaxLevel) cfg.maxDepth = 6;
      const MoveRec m = zk::RunSearch(start, cfg, seed).move;
      moves.insert({m.from, m.to});
    }
    return moves.size();
  };
  EXPECT_GE(distinct(0), 3u);
  EXPECT_GE(distinct(1), 2u);
  EXPECT_EQ(distinct(zk::kMaxLevel), 1u);
}

TEST(BotThreads, TwoSearchesAtOnceBothAnswerLegally) {
  const std::vector<Position> positions = SamplePositions(8, 41);
  std::vector<int> legal(positions.size(), 0);
  auto work = [&](size_t begin) {
    for (size_t i = begin; i < positions.size(); i += 2) {
      const ZKBoard board = BoardOf(positions[i]);
      const ZKBotOptions opts{30, 9};
      ZKMove* move = ZKBot_calculateBestMoveWithOptions(&board, zk::kMaxLevel, ColorOf(positions[i]), &opts, nullptr);
      if (!move) continue;
      const ZKGameState state = StateOf(positions[i]);
      legal[i] = ZKGameState_validateMove(&state, move, nullptr) != 0 ? 1 : 0;
      ZKMove_delete(move);
    }
  };
  std::thread a(work, 0);
  std::thread b(work, 1);
  a.join();
  b.join();
  for (size_t i = 0; i < positions.size(); ++i) EXPECT_EQ(legal[i], 1) << "position " << i;
}

TEST(BotEvaluation, SameScoreForTheMirroredPosition) {
  for (const Position& p : SamplePositions(40, 53)) EXPECT_EQ(zk::Evaluate(p), zk::Evaluate(Mirrored(p)));
}

TEST(BotEvaluation, KingOnlyEndingsWithASmallEdgeScoreNearLevel) {
  Position twoVsOne;  // two kings against one: the draw counters end it level
  twoVsOne.white = Sq(0, 0) | Sq(2, 2);
  twoVsOne.black = Sq(7, 1);
  twoVsOne.kings = twoVsOne.white | twoVsOne.black;
  Position manUp;  // a clean extra man in a middlegame
  manUp.white = Sq(0, 0) | Sq(0, 2) | Sq(1, 1) | Sq(2, 2);
  manUp.black = Sq(7, 1) | Sq(7, 3) | Sq(6, 2);
  EXPECT_LT(zk::Evaluate(twoVsOne), zk::kManValue / 2);
  EXPECT_GT(zk::Evaluate(manUp), zk::kManValue / 2);
}

// White's man on a5 against a Black man on g7 or c7: from g7 it cannot get back in time and
// the a5 man runs to a crown; on c7 it stands in the way. White's d2 man keeps Black's man
// from running either way, and Black's man scores the same on both squares, so the
// difference is the run alone.
TEST(BotEvaluation, ManWithAClearRunIsWorthMoreThanABlockedOne) {
  Position free;
  free.white = Sq(4, 0) | Sq(1, 3);
  free.black = Sq(6, 6);
  Position blocked = free;
  blocked.black = Sq(6, 2);
  for (zk::Side side : {zk::White, zk::Black}) {
    free.toMove = blocked.toMove = side;
    const int sign = side == zk::White ? 1 : -1;
    EXPECT_GT(sign * (zk::Evaluate(free) - zk::Evaluate(blocked)), zk::kManValue / 2) << "side " << side;
    EXPECT_GT(sign * (zk::Evaluate(Mirrored(free)) - zk::Evaluate(Mirrored(blocked))), zk::kManValue / 2)
        << "mirrored, side " << side;
  }
  // A king catches any man, so against one the run is worth nothing extra.
  Position freeVsKing = free;
  Position blockedVsKing = blocked;
  freeVsKing.black |= Sq(3, 7);
  blockedVsKing.black |= Sq(3, 7);
  freeVsKing.kings = blockedVsKing.kings = Sq(3, 7);
  freeVsKing.toMove = blockedVsKing.toMove = zk::White;
  EXPECT_LT(std::abs(zk::Evaluate(freeVsKing) - zk::Evaluate(blockedVsKing)), zk::kManValue / 4);
}

struct BadInput {
  const char* name;
  bool nullBoard;
  int32_t level;
  eColor side;
  ZKError expected;
};

TEST(BotCInterface, BadInputIsRefusedWithItsCode) {
  const std::vector<BadInput> cases = {
      {"no board", true, 2, eColor_White, ZK_ERR_NULL_ARGUMENT},
      {"level below 0", false, -1, eColor_White, ZK_ERR_BAD_ARGUMENT},
      {"level above 4", false, 5, eColor_White, ZK_ERR_BAD_ARGUMENT},
      {"no side", false, 2, eColor_Unknown, ZK_ERR_BAD_ARGUMENT},
      {"side out of range", false, 2, static_cast<eColor>(3), ZK_ERR_BAD_ARGUMENT},
  };
  const Position start = zk::StartPosition();
  const ZKBoard board = BoardOf(start);
  for (const BadInput& c : cases) {
    ZKError err = ZK_OK;
    ZKMove* move = ZKBot_calculateBestMove(c.nullBoard ? nullptr : &board, c.level, c.side, &err);
    EXPECT_EQ(move, nullptr) << c.name;
    EXPECT_EQ(err, c.expected) << c.name;
    ZKMove_delete(move);
  }
}

// Boards from outside (a saved game, the server) may be nonsense: overlapping colours,
// pieces on light squares, men on their crowning row. The bot either refuses with a code
// or answers a move the engine itself accepts on that board; it never crashes.
TEST(BotCInterface, MalformedBoardsNeverCrash) {
  uint64_t s = 99;
  for (int i = 0; i < 60; ++i) {
    const ZKBoard board{NextRandom(s) & NextRandom(s), NextRandom(s) & NextRandom(s), NextRandom(s)};
    const eColor side = i % 2 ? eColor_Black : eColor_White;
    const int level = i % 5;
    const ZKBotOptions opts{level == zk::kMaxLevel ? 10 : 0, 3};
    ZKError err = ZK_OK;
    ZKMove* move = ZKBot_calculateBestMoveWithOptions(&board, level, side, &opts, &err);
    if (!move) {
      EXPECT_NE(err, ZK_OK) << "board " << i;
      continue;
    }
    ZKGameState state{};
    state.board = board;
    state.mode = ZKGameMode{eGameType_Local, eColor_White, 0};
    state.turn = side == eColor_White ? 0 : 1;
    EXPECT_NE(ZKGameState_validateMove(&state, move, nullptr), 0) << "board " << i;
    ZKMove_delete(move);
  }
}

TEST(BotCInterface, SideWithoutMovesIsGameOver) {
  Position p;  // White's man on a1 is blocked by its own man on b2, which Black's c3/d4 pin
  p.white = Sq(0, 0) | Sq(1, 1);
  p.black = Sq(2, 2) | Sq(3, 3) | Sq(2, 0);
  p.toMove = zk::White;
  zk::MoveList list;
  zk::GenerateMoves(p, list, true);
  ASSERT_EQ(list.count, 0);
  const ZKBoard board = BoardOf(p);
  ZKError err = ZK_OK;
  EXPECT_EQ(ZKBot_calculateBestMove(&board, 0, eColor_White, &err), nullptr);
  EXPECT_EQ(err, ZK_ERR_GAME_OVER);
}

}  // namespace
