/*
 * Checks that a move keeps its meaning when converted between the game's Move, the engine's ZKMove
 * and the wire's NetMove. The engine and wire forms are flat lists of squares whose length tells a
 * plain move from a chain of captures, so much of the checking concerns which lengths are
 * accepted. The remaining tests cover the JSON reading and writing of the wire form, its equality
 * and its hash.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "rules/MoveExtensions.h"
#include "rules/NetMove.h"
#include "rules/RulesErrors.h"

namespace {

// Squares holds the flat form: a plain move is start and destination, while each capture adds the
// captured square followed by the landing square. Two captures from 10 therefore read 10, 19, 28,
// 37, 46.
struct RoundTrip {
  const char* name;
  Move move;
  std::vector<int32_t> squares;
};

std::vector<RoundTrip> RoundTrips() {
  return {
      {"plain", Move(Block(21), {Step(Block(28))}), {21, 28}},
      {"single capture", Move(Block(18), {Step(Block(36), Block(27))}), {18, 27, 36}},
      {"double capture", Move(Block(10), {Step(Block(28), Block(19)), Step(Block(46), Block(37))}), {10, 19, 28, 37, 46}},
      {"king's long capture", Move(Block(0), {Step(Block(54), Block(27)), Step(Block(61), Block(47))}), {0, 27, 54, 47, 61}},
  };
}

// Copies the viewed squares into a vector so that they can be compared with the expected list.
std::vector<int32_t> Squares(const ZKMove& move) {
  auto span = MoveExtensions::Blocks(move);
  return {span.begin(), span.end()};
}

TEST(MoveConversions, EngineFormBothWays) {
  for (const RoundTrip& c : RoundTrips()) {
    SCOPED_TRACE(c.name);
    ZKMovePtr logic = MoveExtensions::ToLogic(c.move);
    ASSERT_TRUE(logic);
    EXPECT_EQ(logic->length, static_cast<int32_t>(c.squares.size()));
    EXPECT_EQ(Squares(*logic), c.squares);
    EXPECT_EQ(MoveExtensions::ToGame(*logic), c.move);
  }
}

TEST(MoveConversions, WireFormBothWays) {
  for (const RoundTrip& c : RoundTrips()) {
    SCOPED_TRACE(c.name);
    NetMove net = MoveExtensions::ToNet(c.move);
    EXPECT_EQ(net.blocks, c.squares);
    EXPECT_EQ(MoveExtensions::ToGame(net), c.move);
  }
}

TEST(MoveConversions, DoubleCaptureComesBackAsTwoJumps) {
  // Five squares are a start plus two pairs, (5 - 1) / 2 = 2 jumps; the first of each pair is the
  // captured square.
  Move m = MoveExtensions::ToGame(NetMove({10, 19, 28, 37, 46}));
  ASSERT_EQ(m.moveLength(), 2);
  EXPECT_EQ(m.StepAt(0).eats, Block(19));
  EXPECT_EQ(m.StepAt(1).eats, Block(37));
  EXPECT_EQ(m.destination(), Block(46));
}

TEST(MoveConversions, MoveTooLongForTheEngineFails) {
  Move m{Block(0)};
  // Forty captures need 1 + 2 * 40 = 81 squares, more than an engine move can hold. The same jump
  // is repeated because the conversion fails on size, whatever the rules say of the move.
  for (int i = 0; i < 40; ++i) m.steps.emplace_back(Block(18), Block(9));
  try {
    MoveExtensions::ToLogic(m);
    FAIL() << "no error";
  } catch (const ZepLogicError& e) {
    EXPECT_EQ(e.code(), ZK_ERR_MOVE_FULL);
    EXPECT_STREQ(e.what(), ZKError_message(ZK_ERR_MOVE_FULL));
  }
}

TEST(MoveConversions, EngineMoveOfImpossibleLengthIsRefused) {
  // An even length above 2 fits neither a plain move nor captures. The odd 65 would pass a parity
  // check, so the upper bound has to be checked too.
  for (int32_t length : {-1, 0, 1, 4, 64, 65, 1000}) {
    ZKMove m{};
    m.length = length;
    EXPECT_THROW(MoveExtensions::ToGame(m), std::invalid_argument) << length;
  }
  // The view is clamped to the array at both ends: too large a length gives the full array, a
  // negative one an empty view.
  EXPECT_TRUE(MoveExtensions::Blocks(ZKMove{{}, 1000}).size() == ZK_MOVE_MAX_BLOCKS);
  EXPECT_TRUE(MoveExtensions::Blocks(ZKMove{{}, -3}).empty());
}

TEST(MoveConversions, ListInListOrder) {
  // Nodes are built from last to first because each one stores the address of its successor.
  ZKMoveNode third{{{20, 29}, 2}, nullptr};
  ZKMoveNode second{{{18, 27, 36}, 3}, &third};
  ZKMoveNode first{{{16, 25}, 2}, &second};
  ZKMoveList list{&first, &third};
  std::vector<Move> moves = MoveExtensions::ToArray(list);
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_EQ(moves[0], Move(Block(16), {Step(Block(25))}));
  EXPECT_EQ(moves[1], Move(Block(18), {Step(Block(36), Block(27))}));
  EXPECT_EQ(moves[2], Move(Block(20), {Step(Block(29))}));
  EXPECT_TRUE(MoveExtensions::ToArray(ZKMoveList{nullptr, nullptr}).empty());
}

TEST(MoveConversions, WireListsThatAreNotMoves) {
  EXPECT_THROW(MoveExtensions::ToGame(NetMove()), std::invalid_argument);
  for (std::vector<int32_t> squares : std::vector<std::vector<int32_t>>{{9, 18, 27, 36}, {1, 2, 3, 4, 5, 6}})
    EXPECT_THROW(MoveExtensions::ToGame(NetMove(squares)), std::invalid_argument) << squares.size();

  // A single square is accepted from the wire as a start without steps, although the engine form
  // refuses length 1. It cannot be sent back, since a move without steps has no destination.
  Move lone = MoveExtensions::ToGame(NetMove({5}));
  EXPECT_EQ(lone.start, Block(5));
  EXPECT_EQ(lone.moveLength(), 0);
  EXPECT_THROW(MoveExtensions::ToNet(lone), std::logic_error);
}

TEST(NetMove, JsonForms) {
  NetMove m = NetMove::FromJson(nlohmann::json::parse(R"({"blocks": [10, 19, 28]})"));
  EXPECT_EQ(m.blocks, (std::vector<int32_t>{10, 19, 28}));
  EXPECT_EQ(m.ToString(), R"({"blocks":[10,19,28]})");
  EXPECT_EQ(NetMove().ToString(), R"({"blocks":[]})");
  EXPECT_EQ(nlohmann::json(m), nlohmann::json::parse(R"({"blocks":[10,19,28]})"));
  EXPECT_EQ(nlohmann::json::parse(R"({"move":{"blocks":[1,2]}})").at("move").get<NetMove>(), NetMove({1, 2}));
  // Values are held to the int32 range, not to the board, so -4 is read without complaint.
  EXPECT_EQ(NetMove::FromJson(nlohmann::json::parse(R"({"blocks":[-4, 2147483647]})")).blocks,
            (std::vector<int32_t>{-4, 2147483647}));
}

TEST(NetMove, MalformedJsonIsRefused) {
  // Every text parses as JSON, so the error must come from FromJson. The two large numbers lie one
  // beyond each end of int32, and 2.5 must be refused, not cut to 2.
  for (const char* text : {R"([])", R"("blocks")", R"({})", R"({"blocks": null})", R"({"blocks": {"0": 1}})",
                           R"({"blocks": [1, "2"]})", R"({"blocks": [1, 2.5]})", R"({"blocks": [2147483648]})",
                           R"({"blocks": [-2147483649]})", R"({"blocks": [[1]]})"}) {
    EXPECT_THROW(NetMove::FromJson(nlohmann::json::parse(text)), std::invalid_argument) << text;
  }
}

TEST(NetMove, EqualityAndHash) {
  EXPECT_EQ(NetMove({9, 18}), NetMove({9, 18}));
  EXPECT_NE(NetMove({9, 18}), NetMove({9, 18, 27}));
  EXPECT_NE(NetMove({9, 18}), NetMove({18, 9}));
  EXPECT_FALSE(NetMove({9, 18}).Equals(nullptr));
  NetMove same({9, 18});
  EXPECT_TRUE(NetMove({9, 18}).Equals(&same));
  EXPECT_EQ(std::hash<NetMove>{}(NetMove({9, 18})), std::hash<NetMove>{}(NetMove({9, 18})));
  // The hash has to depend on order, because the same squares reversed are a different move.
  EXPECT_NE(std::hash<NetMove>{}(NetMove({9, 18})), std::hash<NetMove>{}(NetMove({18, 9})));
}

}  // namespace
