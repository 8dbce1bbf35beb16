// The board and its camera: which square is under a point from both sides, the swing of
// two-player games, the board's default scale, entrance and exit, and the tap seam.
#include <cmath>

#include "BoardFixture.h"
#include "board/GameBoard.h"
#include "board/GameSceneCamera.h"
#include "board/TileSprite.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Scene3D.h"
#include "engine/render/Transform.h"
#include "engine/script/ScriptRunner.h"

namespace {

class BoardCameraTest : public boardtest::BoardFixture {
 protected:
  glm::vec2 ScreenOf(Block b) const {
    auto p = scene.camera->cam->WorldToScreen(scene.board->SquareWorldPosition(b), engine->ScreenSize());
    EXPECT_TRUE(p.has_value());
    return p ? glm::vec2(p->x, p->y) : glm::vec2(-1);
  }
  std::optional<Block> SquareUnder(glm::vec2 point) const {
    auto hit = engine::Scene3D::PickPlane(*engine, point, engine->ScreenSize());
    if (!hit) return std::nullopt;
    return scene.board->SquareAt(*hit);
  }
  // The board where the entrance leaves it (the game flips the camera at the board's place).
  void InPlace() {
    scene.board->PerformGameStartedAnimation(0.0);
    Settle();
  }
  void ExpectEverySquarePicksBack() {
    for (int i = 0; i < 64; ++i) {
      const Block b(i / 8, i % 8);
      EXPECT_EQ(SquareUnder(ScreenOf(b)), b) << b.ToString();
    }
  }
};

struct Side {
  const char* name;
  bool whiteIsLocal;
  Block bottomLeft, bottomRight, topLeft;
};

}  // namespace

TEST_F(BoardCameraTest, EachSideSeesItsOwnRowsAtTheBottomLeftToRight) {
  InPlace();
  const Side sides[] = {{"white", true, {0, 0}, {0, 7}, {7, 0}}, {"black", false, {7, 7}, {7, 0}, {0, 7}}};
  for (const Side& side : sides) {
    SCOPED_TRACE(side.name);
    // A fresh camera position for each side, as every game scene starts.
    scene.camera->object().localPosition = {0.0f, 10.6f, -6.4f};
    scene.camera->FlipGameBoard(scene.board, side.whiteIsLocal);
    const glm::vec2 bl = ScreenOf(side.bottomLeft), br = ScreenOf(side.bottomRight), tl = ScreenOf(side.topLeft);
    EXPECT_LT(bl.x, br.x);
    EXPECT_GT(bl.y, tl.y);
    EXPECT_NEAR(bl.x, tl.x, 200.0f);
    ExpectEverySquarePicksBack();
    // The whole board is inside the camera's part of the screen.
    const engine::RectF view = scene.camera->cam->PixelRect(engine->ScreenSize());
    for (Block corner : {Block(0, 0), Block(0, 7), Block(7, 0), Block(7, 7)})
      EXPECT_TRUE(view.Contains(ScreenOf(corner))) << corner.ToString();
  }
  EXPECT_FLOAT_EQ(scene.camera->cam->viewport.z, 0.6927084f);
  EXPECT_EQ(scene.camera->pivotAxis, glm::vec3(0, 1, 0));
  EXPECT_TRUE(scene.camera->previousUp);
}

TEST_F(BoardCameraTest, DarkSquaresAreThoseWithAnEvenRowPlusColumn) {
  // a1 is dark: the board's squares mesh colours the cells in row-major order.
  const auto* squares = scene.board->squares().Find("BoardModel/Squares");
  ASSERT_NE(squares, nullptr);
  const auto& mesh = *squares->GetComponent<engine::MeshRenderer>()->mesh;
  const std::size_t perCell = mesh.TriangleCount() / 64;
  const GameLook look = GameLook::Modern();
  EXPECT_EQ(mesh.triangleColors[0], look.darkSquare);               // a1
  EXPECT_EQ(mesh.triangleColors[perCell * 1], look.lightSquare);    // b1
  EXPECT_EQ(mesh.triangleColors[perCell * 9], look.darkSquare);     // b2
  EXPECT_EQ(mesh.triangleColors[perCell * 63], look.darkSquare);    // h8
}

TEST_F(BoardCameraTest, TwoPlayerGamesSwingOnlyWhenTheSideChanges) {
  InPlace();
  scene.camera->FlipGameBoard(scene.board, true);
  const float z = scene.camera->object().localPosition.z;
  scene.camera->RotateGameBoard(false);
  EXPECT_FALSE(SceneTweens::IsAnyTweening());
  scene.camera->RotateGameBoard(true);
  Wait(0.35);
  EXPECT_TRUE(SceneTweens::IsAnyTweening());
  Wait(0.4);
  EXPECT_FALSE(SceneTweens::IsAnyTweening());
  EXPECT_NEAR(scene.camera->object().localPosition.z, -std::abs(z), 1e-4);
  // Seen from the other end with the same "up": for the player across the table the
  // board reads from their side, their rows nearest (widest) and h8 on their left.
  EXPECT_LT(ScreenOf({7, 7}).y, ScreenOf({0, 0}).y);
  EXPECT_GT(glm::length(ScreenOf({7, 0}) - ScreenOf({7, 7})), glm::length(ScreenOf({0, 0}) - ScreenOf({0, 7})));
  EXPECT_GT(ScreenOf({7, 7}).x, ScreenOf({7, 0}).x);
  ExpectEverySquarePicksBack();
  scene.camera->RotateGameBoard(true);
  EXPECT_FALSE(SceneTweens::IsAnyTweening());
}

TEST_F(BoardCameraTest, TheBoardSlidesInAndShrinksAtTheEnd) {
  GameBoard& board = *scene.board;
  EXPECT_FLOAT_EQ(board.object().localPosition.x, board.initialPosition.x - 10.0f);
  board.PerformGameStartedAnimation(1.0);
  Wait(0.9);
  EXPECT_FLOAT_EQ(board.object().localPosition.x, board.initialPosition.x - 10.0f);
  EXPECT_TRUE(SceneTweens::IsAnyTweening());
  Wait(0.6);
  EXPECT_FALSE(SceneTweens::IsAnyTweening());
  EXPECT_EQ(board.object().localPosition, board.initialPosition);
  board.PerformGameEndedAnimation();
  Wait(0.85);
  EXPECT_NEAR(board.object().localScale.x, 0.4f, 1e-5);
}

struct ScaleCase {
  glm::ivec2 screen;
  float expected;
};

TEST_F(BoardCameraTest, DefaultScaleLeavesRoomOrShrinksToNinetyPercent) {
  GameBoard& board = *scene.board;
  const ScaleCase cases[] = {{{1920, 1080}, 1.0f}, {{1024, 768}, 1.0f}, {{1000, 1000}, 0.9f * 6.927084f / 8.0f}};
  for (const ScaleCase& c : cases) {
    board.object().localScale = glm::vec3(1.0f);
    board.ApplyDefaultScale(c.screen);
    EXPECT_NEAR(board.object().localScale.x, c.expected, 1e-5) << c.screen.x << "x" << c.screen.y;
    EXPECT_FLOAT_EQ(board.object().localScale.y, board.object().localScale.x);
  }
}

TEST_F(BoardCameraTest, ScriptTapsLandOnTheSquaresTileOrPiece) {
  InPlace();
  scene.camera->FlipGameBoard(scene.board, true);
  auto pieces = Pieces();
  pieces->LoadBoard(boardtest::Position({{{2, 2}, eColor_White}}));
  Settle();
  ASSERT_TRUE(engine::BoardTapTarget::IsSet());
  for (int i = 0; i < 64; ++i) {
    const Block b(i / 8, i % 8);
    auto point = engine::BoardTapTarget::ScreenPoint(b.row, b.col);
    ASSERT_TRUE(point) << b.ToString();
    auto hit = engine::Scene3D::Pick(*engine, *point, engine->ScreenSize());
    ASSERT_TRUE(hit) << b.ToString();
    if (b == Block(2, 2)) {
      EXPECT_EQ(hit->renderer->object().parent(), &pieces->GetPiece(b)->object());
    } else {
      // The glow of the square's own tile sprite.
      EXPECT_EQ(hit->renderer->object().parent(), &scene.tiles->Get(b)->object()) << b.ToString();
    }
  }
  EXPECT_FALSE(engine::BoardTapTarget::ScreenPoint(8, 0));
}
