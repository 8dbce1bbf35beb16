// The text forms of applied moves and positions: the log lines that let a watched game be
// compared with the played one, square by square.
#include <gtest/gtest.h>

#include <string>

#include "game/PlayedMove.h"

namespace {

struct MoveCase {
  Move move;
  std::string text;
};

TEST(PlayedMoveText, NamesEverySquareOfTheWalk) {
  const MoveCase cases[] = {
      {Move(Block(2, 1), {Step(Block(3, 2))}), "17-26"},
      {Move(Block(2, 3), {Step(Block(4, 5), Block(3, 4)), Step(Block(6, 7), Block(5, 6))}), "19x37x55"},
      // A king's long slide is one step, whatever its length.
      {Move(Block(0, 1), {Step(Block(5, 6))}), "1-46"},
  };
  for (const MoveCase& c : cases) EXPECT_EQ(PlayedMove::MoveText(c.move), c.text);
}

TEST(PlayedMoveText, PositionShowsTheMasksAndThePly) {
  ZKGameState record{};
  record.board = ZKBoard{0x1ull, 0x8000000000000000ull, 0x8000000000000001ull};
  record.mode = ZKGameMode{eGameType_Online, eColor_White, 0};
  record.status = eGameStatus_Running;
  record.turn = 37;
  EXPECT_EQ(PlayedMove::PositionText(GameState(record)),
            "w=0000000000000001 b=8000000000000000 k=8000000000000001 ply=37");
}

}  // namespace
