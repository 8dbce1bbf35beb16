// The bitboard generator, the C list and make-move against the plain reference generator,
// over many positions reached by random play.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "reference.h"
#include "rules/zeplogic/src/movegen.h"
#include "test_util.h"

namespace {

using reference::Blocks;

// Gives the three masks in decimal plus the side to move, enough to rebuild a failing board from
// the message.
std::string Describe(const zk::Position& p) {
  std::ostringstream s;
  s << "--position " << p.white << " " << p.black << " " << p.kings << " " << (p.toMove == zk::White ? "white" : "black");
  return s.str();
}

// Checks one position in every form; returns the reference list for the playout to pick from.
std::vector<Blocks> CheckPosition(const zk::Position& pos) {
  // AllPaths and GeneratorPaths both return sorted lists, so plain vector equality catches
  // missing, extra and repeated moves alike.
  const std::vector<Blocks> expected = reference::AllPaths(pos);
  EXPECT_EQ(testutil::GeneratorPaths(pos), expected) << Describe(pos);
  EXPECT_EQ(testutil::GeneratorUniqueKeys(pos), reference::UniqueKeys(expected)) << Describe(pos);

  std::vector<Blocks> clist = testutil::CListPaths(testutil::StateOf(pos, pos.toMove == zk::White ? 0 : 1));
  // CListPaths keeps the order of the linked list, so it has to be sorted before the comparison.
  std::sort(clist.begin(), clist.end());
  EXPECT_EQ(clist, expected) << Describe(pos);

  zk::MoveList list;
  zk::GenerateMoves(pos, list, false);
  EXPECT_FALSE(list.overflow);
  const std::vector<Blocks> paths = testutil::GeneratorPaths(pos);
  for (int i = 0; i < list.count; ++i) {
    // Rebuilds the block list from the record so that reference::Apply can play the same move: a1
    // taking c3 and landing on d4 becomes {0, 18, 27}, a quiet a1-b2 becomes {0, 9}.
    Blocks blocks = {list.moves[i].from};
    if (list.moves[i].jumps == 0) blocks.push_back(list.moves[i].to);
    for (int j = 0; j < list.moves[i].jumps; ++j) {
      blocks.push_back(list.moves[i].taken[j]);
      blocks.push_back(list.moves[i].landing[j]);
    }
    const zk::Position got = zk::MakeMove(pos, list.moves[i]);
    const zk::Position want = reference::Apply(pos, blocks);
    EXPECT_TRUE(got.white == want.white && got.black == want.black && got.kings == want.kings && got.toMove == want.toMove)
        << Describe(pos) << " move " << testutil::FormatMove(blocks);
  }
  return expected;
}

// The next move is picked and played by the reference alone, so a wrong generator cannot steer the
// game. The caller's rng is advanced in place, which lets successive games from one start differ.
void Playout(zk::Position pos, std::mt19937_64& rng, int maxPlies) {
  for (int ply = 0; ply < maxPlies; ++ply) {
    const std::vector<Blocks> moves = CheckPosition(pos);
    // The empty check also keeps the modulo below from dividing by zero. Stopping at the first
    // failure keeps the report to one position.
    if (::testing::Test::HasFailure() || moves.empty()) return;
    pos = reference::Apply(pos, moves[rng() % moves.size()]);
  }
}

TEST(MovegenReference, RandomGamesFromTheStart) {
  std::mt19937_64 rng(12345);
  for (int game = 0; game < 300 && !::testing::Test::HasFailure(); ++game) Playout(zk::StartPosition(), rng, 200);
}

// Random boards with many kings reach the long and branching king captures that games
// from the start seldom do.
TEST(MovegenReference, RandomGamesFromScatteredBoards) {
  std::mt19937_64 rng(777);
  for (int game = 0; game < 1500 && !::testing::Test::HasFailure(); ++game) {
    // Gives 4 to 23 pieces, within the 32 squares RandomPosition can fill.
    const int pieces = 4 + static_cast<int>(rng() % 20);
    Playout(testutil::RandomPosition(rng(), pieces), rng, 60);
  }
}

TEST(MovegenReference, PerftMatchesOnScatteredBoards) {
  std::mt19937_64 rng(99);
  int modesDiffer = 0;
  for (int i = 0; i < 60; ++i) {
    const zk::Position pos = testutil::RandomPosition(rng(), 6 + static_cast<int>(rng() % 14));
    // Indexed by the bool: slot 0 counts capture paths separately, slot 1 counts unique moves.
    uint64_t counts[2] = {};
    for (bool unique : {false, true}) {
      counts[unique] = zk::Perft(pos, 4, unique);
      EXPECT_EQ(counts[unique], reference::Perft(pos, 4, unique)) << Describe(pos) << " unique " << unique;
    }
    if (counts[0] != counts[1]) ++modesDiffer;
  }
  // If the two counts agreed on every board, a generator that ignored the unique flag would pass
  // this test.
  EXPECT_GT(modesDiffer, 0) << "the sample should hold positions where paths and unique moves part";
}

TEST(MovegenReference, PerftMatchesFromTheStart) {
  for (bool unique : {false, true}) EXPECT_EQ(zk::Perft(zk::StartPosition(), 6, unique), reference::Perft(zk::StartPosition(), 6, unique));
}

}  // namespace
