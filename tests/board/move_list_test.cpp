// The move list: one row per full move, a game Black began, the current move highlighted
// and kept in view when the list is longer than its box.
#include <gtest/gtest.h>

#include "board/panels/MoveList.h"
#include "engine/ui/Build.h"
#include "panels_fixture.h"
#include "rules/GameState.h"
#include "rules/Notation.h"

namespace {

class MoveListTest : public ::testing::Test, public panelstest::PanelsTest {
 protected:
  MoveListTest() {
    engine::ui::Widget& box = engine::ui::MakeContainer(root(), "Box");
    box.Place({0, 0}, {0, 0}, {0, 0}, {500, 3 * MoveList::RowHeight});
    list = &BuildMoveList(box.object());
  }

  // `count` plies of a game from the opening, the first legal move each time.
  static std::vector<Move> Opening(int count) {
    GameState state(ZKGameMode{eGameType_Local, eColor_White, 0});
    std::vector<Move> moves;
    for (int i = 0; i < count; ++i) {
      moves.push_back(state.AvailableMoveList().front());
      state = state.Apply(moves.back());
    }
    return moves;
  }

  MoveList* list = nullptr;
};

TEST_F(MoveListTest, RowsPairTheMovesOfEachSideAndMarkTheCurrentOne) {
  const std::vector<Move> moves = Opening(3);
  list->SetMoves(moves, false, 3);
  ASSERT_EQ(list->rows().size(), 2u);
  EXPECT_EQ(list->rows()[0].rfind("1. " + Notation::Algebraic(moves[0]) + " " + Notation::Algebraic(moves[1]), 0),
            0u)
      << list->rows()[0];
  EXPECT_EQ(list->rows()[1], "2. " + Notation::Algebraic(moves[2]));
  EXPECT_EQ(list->highlighted(), Notation::Algebraic(moves[2]));
  list->SetMoves(moves, false, 1);
  EXPECT_EQ(list->highlighted(), Notation::Algebraic(moves[0]));
  list->SetMoves(moves, false, 0);
  EXPECT_EQ(list->highlighted(), "");

  // Black first: White's half of the first row is a gap.
  list->SetMoves({moves[1]}, true, 1);
  ASSERT_EQ(list->rows().size(), 1u);
  EXPECT_EQ(list->rows()[0], "1. ... " + Notation::Algebraic(moves[1]));
}

TEST_F(MoveListTest, ALongListScrollsToTheCurrentMove) {
  const std::vector<Move> moves = Opening(20);  // ten rows in a box of three
  list->SetMoves(moves, false, moves.size());
  Frame(3);
  EXPECT_FLOAT_EQ(list->scroll->offset().y, list->scroll->MaxOffset().y);
  EXPECT_GT(list->scroll->offset().y, 0);
  list->SetMoves(moves, false, 1);
  Frame(3);
  EXPECT_FLOAT_EQ(list->scroll->offset().y, 0);
}

}  // namespace
