/*
 * Pins down the value types for a square, a step and a move on an 8x8 board: their arithmetic,
 * equality, hashes, text and failures. A Block turns row and column into one index; a Step joins a
 * destination with an optional captured square; a Move chains steps from a start square. The last
 * test builds a move by walking a traced path from its leaf towards the root, which must give the
 * same value as listing the steps by hand.
 */
#include <optional>
#include <stdexcept>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "rules/Block.h"
#include "rules/Move.h"
#include "rules/Step.h"

namespace {

TEST(Block, IndexAndSquareAgree) {
  struct Case {
    int32_t index, row, col;
  };
  // The index is row * 8 + col, so 10 is row 1, column 2, and 63 is the far corner 7, 7.
  for (const Case& c : std::vector<Case>{{0, 0, 0}, {10, 1, 2}, {63, 7, 7}, {7, 0, 7}, {56, 7, 0}, {36, 4, 4}}) {
    SCOPED_TRACE(c.index);
    Block b(c.index);
    EXPECT_EQ(b.row, c.row);
    EXPECT_EQ(b.col, c.col);
    EXPECT_EQ(Block(c.row, c.col).index(), c.index);
  }
}

// A square knows nothing of the piece on it, so both end rows qualify whatever the colour.
TEST(Block, KingabilityOnFirstAndLastRowOnly) {
  for (int32_t row = 0; row < 8; ++row)
    for (int32_t col = 0; col < 8; ++col) EXPECT_EQ(Block(row, col).kingability(), row == 0 || row == 7) << row << "," << col;
}

// Each axis is the sign of left minus right. For (3, 4) ^ (5, 2) the differences are -2 and 2,
// which gives (-1, 1); an axis without a difference gives 0.
TEST(Block, DirectionIsUnitStepTowardTheLeftOperand) {
  struct Case {
    Block to, from, expected;
  };
  for (const Case& c : std::vector<Case>{
           {{3, 4}, {5, 2}, {-1, 1}},
           {{5, 2}, {3, 4}, {1, -1}},
           {{4, 4}, {4, 4}, {0, 0}},
           {{7, 7}, {0, 0}, {1, 1}},
           {{0, 7}, {0, 1}, {0, 1}},
       }) {
    Block d = c.to ^ c.from;
    EXPECT_EQ(d.row, c.expected.row) << c.from.ToString() << " -> " << c.to.ToString();
    EXPECT_EQ(d.col, c.expected.col) << c.from.ToString() << " -> " << c.to.ToString();
  }
}

TEST(Block, MagnitudeOfDifferences) {
  // Magnitude adds the absolute row and column differences: |3 - 5| + |4 - 2| = 4. One diagonal
  // step thus measures 2 and a jump over a neighbour 4.
  EXPECT_EQ((Block(3, 4) - Block(5, 2)).magnitude(), 4);
  EXPECT_EQ((Block(0, 0) - Block(0, 0)).magnitude(), 0);
  EXPECT_EQ(Block(-3, -2).magnitude(), 5);
}

TEST(Block, EqualityAndHashGoByIndex) {
  EXPECT_EQ(Block(1, 2), Block(10));
  EXPECT_NE(Block(1, 2), Block(2, 1));
  EXPECT_EQ(std::hash<Block>{}(Block(1, 2)), 10u);
  // Block(1, 2) and Block(10) are the same square and collapse into one entry, leaving two.
  std::unordered_set<Block> set{Block(1, 2), Block(10), Block(3, 3)};
  EXPECT_EQ(set.size(), 2u);
}

TEST(Block, TextForm) {
  EXPECT_EQ(Block(1, 2).ToString(), "1, 2");
  EXPECT_EQ(Block(7, 0).ToString(), "7, 0");
}

// An absent capture differs from a present one, and the check runs in both operand orders so that
// neither side's empty optional is overlooked.
TEST(Step, Equality) {
  struct Case {
    Step a, b;
    bool equal;
  };
  const Block d(3, 3);
  for (const Case& c : std::vector<Case>{
           {Step(d), Step(d), true},
           {Step(d, Block(2, 2)), Step(d, Block(2, 2)), true},
           {Step(d), Step(d, Block(2, 2)), false},
           {Step(d, Block(2, 2)), Step(d), false},
           {Step(d, Block(2, 2)), Step(d, Block(2, 4)), false},
           {Step(d), Step(Block(3, 5)), false},
       }) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.a.ToString() << " vs " << c.b.ToString();
  }
}

TEST(Step, TextFormLeavesAbsentCaptureEmpty) {
  EXPECT_EQ(Step(Block(3, 4)).ToString(), "[destination=3, 4, eats=]");
  EXPECT_EQ(Step(Block(3, 4), Block(2, 3)).ToString(), "[destination=3, 4, eats=2, 3]");
}

TEST(Step, HashCombinesDestinationAndCapture) {
  EXPECT_EQ(std::hash<Step>{}(Step(Block(28))), 28u);
  // The two indexes are joined by XOR: 28 ^ 19 = 15. Without a capture the hash is the destination
  // index alone.
  EXPECT_EQ(std::hash<Step>{}(Step(Block(28), Block(19))), static_cast<std::size_t>(28 ^ 19));
}

TEST(Step, KingabilityOfDestination) {
  EXPECT_TRUE(Step(Block(7, 3), Block(6, 2)).kingability());
  EXPECT_FALSE(Step(Block(6, 3)).kingability());
}

// Two jumps up one diagonal: from 10 over 19 to 28, then over 37 to 46.
Move DoubleCapture() { return Move(Block(10), {Step(Block(28), Block(19)), Step(Block(46), Block(37))}); }

TEST(Move, Accessors) {
  Move m = DoubleCapture();
  EXPECT_EQ(m.destination(), Block(46));
  EXPECT_TRUE(m.appetite());
  EXPECT_EQ(m.moveLength(), 2);
  // Position 0 is the start and position n the landing square of step n - 1. A move of two steps
  // therefore has blocks 0 to 2 but steps 0 to 1, and anything beyond throws.
  EXPECT_EQ(m.BlockAt(0), Block(10));
  EXPECT_EQ(m.BlockAt(1), Block(28));
  EXPECT_EQ(m.BlockAt(2), Block(46));
  EXPECT_EQ(m.StepAt(1), Step(Block(46), Block(37)));
  EXPECT_THROW(m.BlockAt(3), std::out_of_range);
  EXPECT_THROW(m.StepAt(2), std::out_of_range);
  EXPECT_THROW(m.StepAt(-1), std::out_of_range);

  Move plain(Block(21), {Step(Block(28))});
  EXPECT_FALSE(plain.appetite());
  EXPECT_EQ(plain.destination(), Block(28));
}

TEST(Move, WithoutStepsHasNoDestination) {
  Move m{Block(5)};
  EXPECT_THROW(m.destination(), std::logic_error);
  EXPECT_FALSE(m.appetite());
  EXPECT_EQ(m.moveLength(), 0);
  // The text form must not go through the throwing destination(), so a move without steps can
  // still be printed.
  EXPECT_EQ(m.ToString(), "[Move: start=0, 5, destination=]");
}

TEST(Move, Equality) {
  struct Case {
    const char* name;
    Move a, b;
    bool equal;
  };
  const Block s(2, 2);
  // Pairs differ in one respect at a time. In the second case start, landing squares and length
  // agree, and just the first captured square separates the moves.
  for (const Case& c : std::vector<Case>{
           {"same capture", DoubleCapture(), DoubleCapture(), true},
           {"same ends, other captured squares", Move(s, {Step(Block(6, 2), Block(3, 3)), Step(Block(4, 4), Block(5, 3))}),
            Move(s, {Step(Block(6, 2), Block(3, 1)), Step(Block(4, 4), Block(5, 3))}), false},
           {"plain vs capture to one square", Move(s, {Step(Block(4, 4))}), Move(s, {Step(Block(4, 4), Block(3, 3))}), false},
           {"other start", Move(s, {Step(Block(3, 3))}), Move(Block(2, 4), {Step(Block(3, 3))}), false},
           {"prefix", DoubleCapture(), Move(Block(10), {Step(Block(28), Block(19))}), false},
       }) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.name;
  }
}

TEST(Move, HashAndTextForm) {
  // The expected value equals the index of the start square, so moves leaving one square may share
  // a hash and rely on equality to be told apart.
  EXPECT_EQ(std::hash<Move>{}(DoubleCapture()), 10u);
  EXPECT_EQ(DoubleCapture().ToString(), "[Move: start=1, 2, destination=5, 6]");
}

// A traced path as the board's tiles hold it: each node knows its parent and the step
// that reached it; the root and in-between squares carry no step.
struct PathTile {
  std::optional<Step> arrival;
  const PathTile* up = nullptr;
  const std::optional<Step>& step() const { return arrival; }
  const PathTile* parent() const { return up; }
};

// Walking up from the leaf meets the steps last to first, so the constructor has to put them back
// in playing order. The start is passed separately because the root carries no step to read it
// from.
TEST(Move, BuiltFromTheLeafOfATracedPath) {
  PathTile root{std::nullopt, nullptr};
  PathTile first{Step(Block(28), Block(19)), &root};
  PathTile second{Step(Block(46), Block(37)), &first};
  EXPECT_EQ(Move(Block(10), second), DoubleCapture());

  PathTile plain{Step(Block(28)), &root};
  EXPECT_EQ(Move(Block(21), plain), Move(Block(21), {Step(Block(28))}));

  // Stops at the first node without a step even if more lie above it.
  PathTile between{std::nullopt, &first};
  // The walk goes from this node to the stepless one above it and ends there, so the jump to 28 is
  // left out and one step remains.
  PathTile last{Step(Block(46), Block(37)), &between};
  EXPECT_EQ(Move(Block(10), last), Move(Block(10), {Step(Block(46), Block(37))}));
}

}  // namespace
