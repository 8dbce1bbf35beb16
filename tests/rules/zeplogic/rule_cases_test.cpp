// Small positions with their exact move lists: the rule cases draughts engines get wrong.
#include <gtest/gtest.h>

#include <algorithm>

#include "rules/Assert.h"
#include "rules/zeplogic/src/movegen.h"
#include "test_util.h"

namespace {

using testutil::Setup;

// One row of the table below. A setup lists white men, white kings, black men, black kings and the
// side to move, in that order.
struct Case {
  const char* name;
  Setup setup;
  std::vector<std::string> moves;  // every path, in move notation
  int unique;                      // number of moves in unique mode
};

// GoogleTest finds this by argument-dependent lookup and prints the case name; without it a
// failing parameter would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Sorting has to follow the formatting, because text order is by column first while square numbers
// go by row: b1 (1) comes before a2 (8) as a number but after it as text.
std::vector<std::string> Names(const std::vector<reference::Blocks>& moves) {
  std::vector<std::string> out;
  for (const auto& m : moves) out.push_back(testutil::FormatMove(m));
  std::sort(out.begin(), out.end());
  return out;
}

// Rows are hand-worked and independent of each other. In LongerSequenceBeatsTakingAKing, a3 could
// take the king on b4, but e3 takes f4 and then f6, and two pieces outrank one whatever their
// kind. The unique count falls below the number of paths where routes share both ends and
// captures: KingsCaptureAlongTheLineOneAtATime has four paths, landing on d4 or e5 and ending on
// g7 or h8, but just two distinct moves.
const Case kCases[] = {
    {"KingLandsOnAnySquareBeyond",
     {{}, {"a1"}, {"c3"}, {}, zk::White},
     {"a1:c3:d4", "a1:c3:e5", "a1:c3:f6", "a1:c3:g7", "a1:c3:h8"},
     5},
    {"ManCapturesBackward", {{"d4"}, {}, {"c3"}, {}, zk::White}, {"d4:c3:b2"}, 1},
    {"BlackManCapturesBackward", {{"e5"}, {}, {"d4"}, {}, zk::Black}, {"d4:e5:f6"}, 1},
    {"LongerSequenceBeatsTakingAKing",
     {{"a3", "e3"}, {}, {"f4", "f6"}, {"b4"}, zk::White},
     {"e3:f4:g5:f6:e7"},
     1},
    {"KingAndManCaptureCountTheSame",
     {{"a3", "e3"}, {}, {"f4"}, {"b4"}, zk::White},
     {"a3:b4:c5", "e3:f4:g5"},
     2},
    {"ManPassesTheFarRowMidCapture", {{"d6"}, {}, {"e7", "g7"}, {}, zk::White}, {"d6:e7:f8:g7:h6"}, 1},
    // After a1xc3 the captured man still stands on c3, so the king coming back down the
    // a5-e1 diagonal cannot pass it to take d2.
    {"CapturedPieceBlocksUntilTheMoveEnds",
     {{}, {"a1"}, {"c3", "d6", "b6", "d2"}, {}, zk::White},
     {"a1:c3:e5:d6:c7:b6:a5"},
     1},
    {"NoPieceIsJumpedTwice", {{"c3"}, {}, {"d4"}, {}, zk::White}, {"c3:d4:e5"}, 1},
    {"TwoPiecesInARowCannotBeJumped",
     {{"c1"}, {"a1"}, {"c3", "d4", "d2", "e3"}, {}, zk::White},
     {"a1-b2", "c1-b2"},
     2},
    // Round the diamond both ways: two paths, one move with the same squares and captures.
    {"TwoPathsOneUniqueMove",
     {{"c3"}, {}, {"d4", "b4", "d6", "b6"}, {}, zk::White},
     {"c3:b4:a5:b6:c7:d6:e5:d4:c3", "c3:d4:e5:d6:c7:b6:a5:b4:c3"},
     1},
    {"FlyingKingQuietMoves",
     {{}, {"d4"}, {"h8"}, {}, zk::White},
     {"d4-a1", "d4-a7", "d4-b2", "d4-b6", "d4-c3", "d4-c5", "d4-e3", "d4-e5", "d4-f2", "d4-f6", "d4-g1", "d4-g7"},
     12},
    {"MenStepForwardOnly", {{"d4"}, {}, {"h8"}, {}, zk::White}, {"d4-c5", "d4-e5"}, 2},
    {"BlackMenStepTowardRowOne", {{"a1"}, {}, {"d4"}, {}, zk::Black}, {"d4-c3", "d4-e3"}, 2},
    {"EdgeManHasOneStep", {{"a3", "h2"}, {}, {"h8"}, {}, zk::White}, {"a3-b4", "h2-g3"}, 2},
    // Landing on d4 or e5 between the two men gives different paths to the same move.
    {"KingsCaptureAlongTheLineOneAtATime",
     {{}, {"a1"}, {"c3", "f6"}, {}, zk::White},
     {"a1:c3:d4:f6:g7", "a1:c3:d4:f6:h8", "a1:c3:e5:f6:g7", "a1:c3:e5:f6:h8"},
     2},
    {"NoMoveWhenBlocked", {{"a5", "c3", "b4"}, {}, {"h8"}, {}, zk::Black}, {"h8-g7"}, 1},
    {"SideWithoutPiecesHasNoMove", {{"a1"}, {}, {}, {}, zk::Black}, {}, 0},
};

class RuleCase : public ::testing::TestWithParam<Case> {};

TEST_P(RuleCase, GeneratorAndCInterfaceListExactlyTheseMoves) {
  const Case& c = GetParam();
  const zk::Position pos = testutil::Build(c.setup);
  std::vector<std::string> want = c.moves;
  // Sorted here as well, so a row may list its moves in any order.
  std::sort(want.begin(), want.end());
  EXPECT_EQ(Names(testutil::GeneratorPaths(pos)), want);
  // The C state takes its turn as a number, 0 for White and 1 for Black, and must agree with the
  // side to move in pos.
  EXPECT_EQ(Names(testutil::CListPaths(testutil::StateOf(pos, pos.toMove == zk::White ? 0 : 1))), want);
  zk::MoveList list;
  // The third argument selects unique mode, where several paths to the same result count once.
  zk::GenerateMoves(pos, list, true);
  EXPECT_EQ(list.count, c.unique);
}

// GoogleTest builds the test name from this string, so each case name must be distinct, non-empty
// and free of spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Positions, RuleCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Unique mode matters here: the diamond position used below has two paths and would fail the count
// otherwise. The check is an EXPECT because GoogleTest's ASSERT macros cannot be used in a
// function that returns a value.
zk::MoveRec OnlyMove(const zk::Position& pos) {
  zk::MoveList list;
  zk::GenerateMoves(pos, list, true);
  EXPECT_EQ(list.count, 1);
  return list.moves[0];
}

TEST(Crowning, OnlyWhereTheMoveEnds) {
  // The man goes d6, f8, h6, taking e7 and g7, so it touches row 8 but does not stop there.
  const zk::Position passing = testutil::Build({{"d6"}, {}, {"e7", "g7"}, {}, zk::White});
  const zk::Position after = zk::MakeMove(passing, OnlyMove(passing));
  EXPECT_EQ(after.kings, 0u) << "passing the far row mid-capture must not crown";
  EXPECT_EQ(after.white, uint64_t{1} << testutil::Sq("h6"));
  EXPECT_EQ(after.black, 0u);

  // From c7 the man can step to b8 or d8, both on the far row, so either move must leave exactly
  // its end square marked as king.
  const zk::Position ending = testutil::Build({{"c7"}, {}, {"h1"}, {}, zk::White});
  zk::MoveList list;
  zk::GenerateMoves(ending, list, true);
  // ASSERT ends the test on a wrong count, so the loop does not go on to check the wrong moves.
  ASSERT_EQ(list.count, 2);
  for (int i = 0; i < list.count; ++i) EXPECT_EQ(zk::MakeMove(ending, list.moves[i]).kings, uint64_t{1} << list.moves[i].to);

  const zk::Position black = testutil::Build({{"e5"}, {}, {"b2"}, {}, zk::Black});
  // The same list is filled again; the count of 2 (b2 to a1 or c1) holds only if GenerateMoves
  // starts the list over.
  zk::GenerateMoves(black, list, true);
  ASSERT_EQ(list.count, 2);
  for (int i = 0; i < list.count; ++i) EXPECT_EQ(zk::MakeMove(black, list.moves[i]).kings, uint64_t{1} << list.moves[i].to);
}

// The man on c3 circles the diamond and takes all four pieces, so from and to are the same bit.
// Toggling both, or clearing from after setting to, would wipe the piece off the board.
TEST(MakeMove, CaptureEndingOnItsStartSquareKeepsThePiece) {
  const zk::Position pos = testutil::Build({{"c3"}, {}, {"d4", "b4", "d6", "b6"}, {}, zk::White});
  const zk::Position after = zk::MakeMove(pos, OnlyMove(pos));
  EXPECT_EQ(after.white, uint64_t{1} << testutil::Sq("c3"));
  EXPECT_EQ(after.black, 0u);
  EXPECT_EQ(after.toMove, zk::Black);
}

// The king on a1 takes the king on c3 and may land on d4, e5, f6, g7 or h8, hence five moves.
TEST(MakeMove, KingStaysAKingAndCapturedKingsLoseTheirMark) {
  const zk::Position pos = testutil::Build({{}, {"a1"}, {}, {"c3"}, zk::White});
  zk::MoveList list;
  zk::GenerateMoves(pos, list, true);
  ASSERT_EQ(list.count, 5);
  for (int i = 0; i < list.count; ++i) {
    const zk::Position after = zk::MakeMove(pos, list.moves[i]);
    // One comparison covers both rules: the mover's mark has to travel to its new square, and the
    // mark on c3 has to go with the captured king.
    EXPECT_EQ(after.kings, uint64_t{1} << list.moves[i].to);
    EXPECT_EQ(after.black, 0u);
  }
}

// A move that does not fit the board is a broken invariant, caught before the board is.
TEST(MakeMove, MovesThatDoNotFitTheBoardAreCaught) {
  const zk::Position pos = testutil::Build({{"c3"}, {}, {"d4"}, {}, zk::White});
  // Builds a record by hand, bypassing the generator. With captured left at 0 it stands for a
  // quiet step.
  auto step = [](const char* from, const char* to, uint64_t captured = 0) {
    zk::MoveRec m;
    m.from = static_cast<uint8_t>(testutil::Sq(from));
    m.to = static_cast<uint8_t>(testutil::Sq(to));
    m.captured = captured;
    return m;
  };
  const struct {
    const char* name;
    zk::MoveRec move;
  } cases[] = {
      {"from an empty square", step("e3", "f4")},
      {"from the opponent's piece", step("d4", "e3")},
      {"onto an occupied square", step("c3", "d4")},
      {"capturing its own piece", step("c3", "e5", uint64_t{1} << testutil::Sq("c3"))},
  };
  // Turns a failed assertion into an exception that EXPECT_THROW can see. The previous handler is
  // kept and put back at the end so that later tests run with it; the EXPECT macros in between do
  // not leave the test early.
  vesk::AssertHandler before = vesk::SetAssertHandler(vesk::ThrowOnAssert);
  for (const auto& c : cases) EXPECT_THROW(zk::MakeMove(pos, c.move), vesk::AssertionFailure) << c.name;
  // MakeMove checks that a move fits the board, not that it is legal: c3 is obliged to take d4
  // here, yet the quiet step to b4 must go through.
  EXPECT_NO_THROW(zk::MakeMove(pos, step("c3", "b4")));
  vesk::SetAssertHandler(before);
}

TEST(Perft, StartPositionBothModes) {
  // Entry d - 1 holds the count for depth d. Both modes share the table, so up to depth 7 no two
  // paths from the start may fold into one unique move.
  const uint64_t expected[] = {7, 49, 302, 1469, 7473, 37628, 187302};
  for (bool unique : {false, true}) {
    for (int d = 1; d <= 7; ++d) EXPECT_EQ(zk::Perft(zk::StartPosition(), d, unique), expected[d - 1]) << d;
  }
  // Depth 0 counts the position itself as one leaf.
  EXPECT_EQ(zk::Perft(zk::StartPosition(), 0, false), 1u);
}

// Round-the-diamond positions make the two modes part: each loop is two paths.
TEST(Perft, PathsAndUniqueDifferWhereLoopsExist) {
  // The black man on h8 survives the capture and gives Black exactly one reply, h8-g7. Without it
  // both counts at depth 2 would be 0, and the doubling check would hold for no reason.
  const zk::Position pos = testutil::Build({{"c3", "g1"}, {}, {"d4", "b4", "d6", "b6", "h8"}, {}, zk::White});
  EXPECT_EQ(zk::Perft(pos, 1, false), 2u);
  EXPECT_EQ(zk::Perft(pos, 1, true), 1u);
  // Two paths with one reply each make 2, against one unique move with one reply.
  EXPECT_EQ(zk::Perft(pos, 2, false), 2 * zk::Perft(pos, 2, true));
}

}  // namespace
