// Walking a capture square by square: what the board shows after each step, the move
// announced at the leaf, stepping back, abandoning the walk, and ignored touches.
#include <optional>
#include <vector>

#include "BoardFixture.h"
#include "app/events/UIEvents.h"
#include "board/Tile.h"
#include "board/TileSprite.h"
#include "board/TilesController.h"

using boardtest::Placed;
using QXLogic::TileState;

namespace {

Move Jumps(Block from, std::vector<std::pair<Block, Block>> steps) {
  std::vector<Step> s;
  for (auto [to, eats] : steps) s.emplace_back(to, eats);
  return Move(from, s);
}

// White man on b2 takes c3, then e5 and g5 (three jumps) or e3 and f2... all moves of one
// group are the same length, so the two branches here both take three pieces.
const Move kRight = Jumps({1, 1}, {{{3, 3}, {2, 2}}, {{5, 5}, {4, 4}}, {{7, 3}, {6, 4}}});
const Move kLeft = Jumps({1, 1}, {{{3, 3}, {2, 2}}, {{5, 1}, {4, 2}}, {{7, 3}, {6, 2}}});
const Move kOther = Move({0, 6}, {Step({1, 7})});

class TilesControllerTest : public boardtest::BoardFixture {
 protected:
  TilesControllerTest() {
    pieces = Pieces();
    pieces->LoadBoard(boardtest::Position({{{1, 1}, eColor_White},
                                           {{0, 6}, eColor_White},
                                           {{2, 2}, eColor_Black},
                                           {{4, 4}, eColor_Black},
                                           {{6, 4}, eColor_Black},
                                           {{4, 2}, eColor_Black},
                                           {{6, 2}, eColor_Black}}));
    Settle();
    pieces->AssignAvailableMoves(std::vector<Move>{kRight, kLeft, kOther});
    token = UIEvents::Game::TileGeneratedMove().Subscribe([this](Move m) { announced.push_back(m); });
  }
  ~TilesControllerTest() override { UIEvents::Game::TileGeneratedMove().Unsubscribe(token); }

  TileState StateOf(Block b) const { return scene.tiles->Get(b)->state; }
  PieceSpriteAnimation* Piece(Block b) const { return pieces->GetPiece(b); }
  // Touches a square the way a finger does: through its sprite.
  void Touch(Block b) { scene.tiles->Get(b)->OnPress(); }
  void TouchAndLand(Block b) {
    Touch(b);
    Settle();
  }

  std::unique_ptr<QXLogic::PiecesController> pieces;
  QXLogic::TilesController controller;
  std::vector<Move> announced;
  QXEvent<Move>::Token token = 0;
};

}  // namespace

TEST_F(TilesControllerTest, ShowingAPieceLightsItsFirstSteps) {
  controller.ShowMoves(Piece({1, 1}));
  EXPECT_EQ(StateOf({1, 1}), TileState::Pivot);
  EXPECT_EQ(StateOf({3, 3}), TileState::Next);
  EXPECT_EQ(StateOf({2, 2}), TileState::Path);
  EXPECT_EQ(StateOf({5, 5}), TileState::Hidden);
  EXPECT_EQ(controller.currentParent, controller.rootTile);
  EXPECT_FALSE(controller.generatedMove());
  // Nothing moved: the first call animates nothing.
  EXPECT_FALSE(SceneTweens::IsAnyTweening());
}

TEST_F(TilesControllerTest, WalkingToTheLeafAnnouncesTheExactMove) {
  controller.ShowMoves(Piece({1, 1}));
  TouchAndLand({3, 3});
  EXPECT_FALSE(Piece({1, 1})->object().localPosition.x != 3.0f);
  EXPECT_FALSE(pieces->livePieces.at({2, 2})->alive());  // died at the landing
  EXPECT_EQ(StateOf({1, 1}), TileState::Rollback);
  EXPECT_EQ(StateOf({3, 3}), TileState::Pivot);
  EXPECT_EQ(StateOf({2, 2}), TileState::Path);
  EXPECT_EQ(StateOf({5, 5}), TileState::Next);
  EXPECT_EQ(StateOf({5, 1}), TileState::Next);
  EXPECT_EQ(StateOf({4, 4}), TileState::Path);
  EXPECT_EQ(StateOf({4, 2}), TileState::Path);
  EXPECT_FALSE(controller.generatedMove());

  TouchAndLand({5, 5});
  // After the second jump only the first landing shows the way back.
  EXPECT_EQ(StateOf({3, 3}), TileState::Rollback);
  EXPECT_EQ(StateOf({1, 1}), TileState::Hidden);
  EXPECT_EQ(StateOf({2, 2}), TileState::Hidden);
  EXPECT_EQ(StateOf({5, 1}), TileState::Hidden);
  EXPECT_EQ(StateOf({7, 3}), TileState::Next);
  EXPECT_TRUE(announced.empty());

  TouchAndLand({7, 3});
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0], kRight);
  EXPECT_EQ(controller.generatedMove(), kRight);
  // The piece's own square does not change while it is walked.
  EXPECT_EQ(Piece({1, 1})->block, Block(1, 1));
  EXPECT_FLOAT_EQ(Piece({1, 1})->object().localPosition.z, 7.0f);
}

TEST_F(TilesControllerTest, SteppingBackRevivesTheCaptureAtTheLandingAndShowsTheChoicesAgain) {
  controller.ShowMoves(Piece({1, 1}));
  TouchAndLand({3, 3});
  TouchAndLand({5, 1});
  PieceSpriteAnimation* taken = pieces->livePieces.at({4, 2});
  EXPECT_FALSE(taken->alive());
  Touch({3, 3});  // the rollback square
  Wait(0.2);
  EXPECT_FALSE(taken->alive());  // still in the air
  Settle();
  EXPECT_TRUE(taken->alive());
  EXPECT_FALSE(pieces->livePieces.at({2, 2})->alive());
  EXPECT_EQ(StateOf({3, 3}), TileState::Pivot);
  EXPECT_EQ(StateOf({1, 1}), TileState::Rollback);
  EXPECT_EQ(StateOf({5, 5}), TileState::Next);
  EXPECT_EQ(StateOf({5, 1}), TileState::Next);
}

TEST_F(TilesControllerTest, SteppingBackFromTheLeafClearsTheGeneratedMove) {
  controller.ShowMoves(Piece({1, 1}));
  TouchAndLand({3, 3});
  TouchAndLand({5, 5});
  TouchAndLand({7, 3});
  ASSERT_TRUE(controller.generatedMove());
  TouchAndLand({5, 5});
  EXPECT_FALSE(controller.generatedMove());
  EXPECT_TRUE(pieces->livePieces.at({6, 4})->alive());
}

TEST_F(TilesControllerTest, TouchingAnotherPieceMidWalkResetsAtOnce) {
  int counted = 0;
  auto t = UIEvents::Game::PieceCountChanged().Subscribe([&](int d, eColor) { counted += d; });
  controller.ShowMoves(Piece({1, 1}));
  TouchAndLand({3, 3});
  TouchAndLand({5, 5});
  EXPECT_EQ(counted, -2);
  controller.ShowMoves(Piece({0, 6}));
  // Back on its square at once; its captures come back with no delay.
  EXPECT_FLOAT_EQ(Piece({1, 1})->object().localPosition.x, 1.0f);
  EXPECT_FLOAT_EQ(Piece({1, 1})->object().localPosition.z, 1.0f);
  Frames(2);
  EXPECT_TRUE(pieces->livePieces.at({2, 2})->alive());
  EXPECT_TRUE(pieces->livePieces.at({4, 4})->alive());
  // Each revival counts once, though several tiles hold the same capture.
  EXPECT_EQ(counted, 0);
  EXPECT_EQ(StateOf({5, 5}), TileState::Hidden);
  EXPECT_EQ(StateOf({3, 3}), TileState::Hidden);
  EXPECT_EQ(StateOf({0, 6}), TileState::Pivot);
  EXPECT_EQ(StateOf({1, 7}), TileState::Next);
  UIEvents::Game::PieceCountChanged().Unsubscribe(t);
}

TEST_F(TilesControllerTest, IgnoredTouches) {
  controller.ShowMoves(Piece({1, 1}));
  // Squares that are not touchable, and the pivot.
  Touch({2, 2});
  Touch({1, 1});
  Touch({5, 5});
  EXPECT_EQ(controller.currentParent, controller.rootTile);
  // A touch while the piece is in the air.
  Touch({3, 3});
  Wait(0.3);
  Tile* during = controller.currentParent;
  scene.tiles->Get({1, 1})->OnPress();  // the rollback square
  Touch({5, 5});
  EXPECT_EQ(controller.currentParent, during);
  Settle();
  // The piece being walked, touched again.
  controller.ShowMoves(Piece({1, 1}));
  EXPECT_EQ(controller.currentParent->block, Block(3, 3));
  TouchAndLand({5, 5});
  TouchAndLand({7, 3});
  // Complete: touching any piece does nothing until the controller is cleaned up.
  controller.ShowMoves(Piece({0, 6}));
  EXPECT_EQ(controller.movingPiece, Piece({1, 1}));
  controller.CleanUp(false);
  EXPECT_EQ(controller.rootTile, nullptr);
  EXPECT_FALSE(controller.generatedMove());
  // Cleaned up without reset: the piece stays where the walk left it, captures stay dead.
  EXPECT_FLOAT_EQ(Piece({1, 1})->object().localPosition.z, 7.0f);
  EXPECT_FALSE(pieces->livePieces.at({6, 4})->alive());
  EXPECT_EQ(UIEvents::Game::TileSelected().Count(), 0u);
}

TEST_F(TilesControllerTest, ASingleStepMoveAnnouncesWhenItsJumpEnds) {
  controller.ShowMoves(Piece({0, 6}));
  EXPECT_EQ(UIEvents::Game::TileSelected().Count(), 1u);
  Touch({1, 7});
  Wait(0.3);
  EXPECT_TRUE(announced.empty());
  Settle();
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0], kOther);
  EXPECT_TRUE(controller.HasMoves(Piece({0, 6})));
  EXPECT_FALSE(controller.HasMoves(nullptr));
}
