// Position keys: the key the search carries from move to move must equal the key of the
// position reached, or the table would miss transpositions and mix positions up.
#include <gtest/gtest.h>

#include <cstdint>

#include "rules/zeplogic/src/movegen.h"
#include "rules/zeplogic/src/tt.h"
#include "test_util.h"

namespace {

// Captures by kings and men, crowning by a step and by a capture, black and white to move.
TEST(PositionKeys, KeyAfterEveryMoveEqualsTheKeyOfTheNewPosition) {
  struct Case {
    const char* name;
    testutil::Setup setup;
  };
  const Case cases[] = {
      {"start", {{"a1", "c1", "e1", "g1", "b2", "d2", "f2", "h2", "a3", "c3", "e3", "g3"}, {}, {"b6", "d6"}, {}, zk::White}},
      {"man crowns by stepping", {{"a7"}, {}, {"h8"}, {}, zk::White}},
      {"man crowns by capturing", {{"f6"}, {}, {"g7"}, {"a1"}, zk::White}},
      {"king takes a man and a king", {{}, {"a1"}, {"c3"}, {"e5", "h8"}, zk::White}},
      {"black man takes a king", {{"a1"}, {"d4"}, {"e5"}, {}, zk::Black}},
      {"black man crowns", {{"h8"}, {}, {"b2"}, {}, zk::Black}},
  };
  for (const Case& c : cases) {
    const zk::Position pos = testutil::Build(c.setup);
    zk::MoveList list;
    zk::GenerateMoves(pos, list, true);
    ASSERT_GT(list.count, 0) << c.name;
    for (int i = 0; i < list.count; ++i)
      EXPECT_EQ(zk::KeyAfter(pos, zk::PositionKey(pos), list.moves[i]), zk::PositionKey(zk::MakeMove(pos, list.moves[i])))
          << c.name << " move " << i;
  }
}

// Along whole random games, carrying the key the way the search does.
TEST(PositionKeys, CarriedKeyStaysRightThroughRandomGames) {
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    zk::Position pos = seed % 2 ? zk::StartPosition() : testutil::RandomPosition(seed, 10);
    uint64_t key = zk::PositionKey(pos);
    uint64_t s = seed * 7919;
    for (int ply = 0; ply < 150; ++ply) {
      zk::MoveList list;
      zk::GenerateMoves(pos, list, true);
      if (list.count == 0) break;
      s = s * 6364136223846793005ULL + 1442695040888963407ULL;
      const zk::MoveRec& m = list.moves[(s >> 33) % static_cast<uint64_t>(list.count)];
      key = zk::KeyAfter(pos, key, m);
      pos = zk::MakeMove(pos, m);
      ASSERT_EQ(key, zk::PositionKey(pos)) << "seed " << seed << " ply " << ply;
    }
  }
}

}  // namespace
