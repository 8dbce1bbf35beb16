/*
 * Checks that projecting a world point to the screen and picking at that pixel lead back to the
 * same place. The fixture places a camera over an 8 by 8 board from either player's side, in a
 * viewport covering only the left part of the screen. Further tests cover picking through parent
 * transforms, the plain ray formulas and the winding of generated meshes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/Engine.h"
#include "engine/NullBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Scene3D.h"

namespace {

// The board: square (row, col) centred at x = col, z = row on the plane y = 0.
struct BoardView : ::testing::Test {
  std::unique_ptr<engine::Engine> engine =
      std::make_unique<engine::Engine>(std::make_unique<engine::NullBackend>(glm::ivec2(1920, 1080)));
  glm::ivec2 screen{1920, 1080};
  engine::Camera& cam = engine->CreateObject("Camera").AddComponent<engine::Camera>();

  void Side(bool black) {
    // The viewport is given in fractions of the screen: 0.6927 of 1920 pixels is about 1330.
    cam.viewport = {0, 0, 0.6927f, 1};
    // Both views aim at the board's centre (3.5, 0, 3.5) from 8 units away along z: 3.5 + 8 = 11.5
    // for Black and 3.5 - 8 = -4.5 for White.
    cam.LookAt({3.5f, 10.0f, black ? 11.5f : -4.5f}, {3.5f, 0, 3.5f});
  }
  std::pair<int, int> SquareAt(glm::vec2 p) {
    auto hit = engine::Scene3D::PickPlane(*engine, p, screen);
    if (!hit) return {-1, -1};
    // Squares are centred on whole numbers, so square 2 covers 1.5 to 2.5. floor matters below
    // zero: for -0.7 the sum is -0.2, which floor takes to -1, while a bare cast would give 0.
    return {static_cast<int>(std::floor(hit->z + 0.5f)), static_cast<int>(std::floor(hit->x + 0.5f))};
  }
};

TEST_F(BoardView, EverySquareProjectsAndPicksBackFromBothSides) {
  for (bool black : {false, true}) {
    Side(black);
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col) {
        auto p = cam.WorldToScreen({static_cast<float>(col), 0, static_cast<float>(row)}, screen);
        ASSERT_TRUE(p);
        EXPECT_LT(p->x, 0.6927f * 1920) << "inside the board viewport";
        EXPECT_EQ(SquareAt({p->x, p->y}), std::make_pair(row, col)) << (black ? "black" : "white");
      }
  }
}

TEST_F(BoardView, BlackSeesTheBoardTurnedRound) {
  // These are lambdas so that each call projects through the camera as the latest Side call left
  // it. Screen y grows downwards, so a larger value is nearer the bottom.
  auto rowZeroY = [&] { return cam.WorldToScreen({3.5f, 0, 0}, screen)->y; };
  auto rowSevenY = [&] { return cam.WorldToScreen({3.5f, 0, 7}, screen)->y; };
  auto colZeroX = [&] { return cam.WorldToScreen({0, 0, 3.5f}, screen)->x; };
  auto colSevenX = [&] { return cam.WorldToScreen({7, 0, 3.5f}, screen)->x; };
  Side(false);
  EXPECT_GT(rowZeroY(), rowSevenY()) << "White's first row is nearest, at the bottom";
  EXPECT_GT(colZeroX(), colSevenX());
  Side(true);
  EXPECT_LT(rowZeroY(), rowSevenY());
  EXPECT_LT(colZeroX(), colSevenX());
}

TEST_F(BoardView, PointsOutsideTheViewportHitNoCamera) {
  Side(false);
  // x = 1900 lies to the right of the viewport's edge at about 1330.
  EXPECT_FALSE(engine::Scene3D::PickPlane(*engine, {1900, 500}, screen));
  EXPECT_EQ(engine::Scene3D::CameraAt(*engine, {1900, 500}, screen), nullptr);
}

TEST_F(BoardView, RayHitsTheNearestColliderThroughParentTransforms) {
  Side(false);
  auto box = std::make_shared<engine::Mesh>(engine::Mesh::Box({0.8f, 0.4f, 0.8f}));
  engine::Object& board = engine->CreateObject("Board");
  board.localPosition = {0.0f, 0.0f, 0.0f};
  engine::Object& piece = board.CreateChild("Piece");
  piece.localPosition = {2, 0.2f, 3};
  piece.AddComponent<engine::MeshRenderer>(box);
  engine::Object& flat = board.CreateChild("Square");
  flat.localPosition = {2, 0, 3};
  flat.AddComponent<engine::MeshRenderer>(std::make_shared<engine::Mesh>(engine::Mesh::Quad({1, 1})));
  engine->Step(0);

  // The ray through this point goes on to reach the plane y = 0 near (1.94, 3.31), inside the
  // square centred at (2, 3). Both objects are in line, so the nearer one has to win.
  auto p = cam.WorldToScreen({2, 0.4f, 3}, screen);
  auto hit = engine::Scene3D::Pick(*engine, {p->x, p->y}, screen);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->renderer->object(), &piece) << "the piece stands above its square";

  // No step runs before the next pick, so Pick must work from the current positions, not from
  // those of the last frame.
  board.localPosition.x = 10;  // the parent moves the piece away
  auto miss = engine::Scene3D::Pick(*engine, {p->x, p->y}, screen);
  EXPECT_TRUE(!miss || &miss->renderer->object() != &piece);
}

TEST(Ray, PlaneAndBoxIntersections) {
  engine::Ray down{{1, 5, 2}, {0, -1, 0}};
  EXPECT_EQ(*engine::IntersectPlaneY(down), glm::vec3(1, 0, 2));
  EXPECT_FALSE(engine::IntersectPlaneY({{1, 5, 2}, {0, 1, 0}})) << "pointing away";
  EXPECT_FALSE(engine::IntersectPlaneY({{1, 5, 2}, {1, 0, 0}})) << "parallel";
  // The ray starts at y = 5 and meets the box's top at y = 1, a distance of 4.
  EXPECT_FLOAT_EQ(*engine::IntersectBox(down, {0, 0, 0}, {2, 1, 3}), 4.0f);
  EXPECT_FALSE(engine::IntersectBox(down, {3, 0, 0}, {4, 1, 1}));
}

TEST(Meshes, ClosedShapesFaceOutward) {
  // Every triangle of a convex shape centred on its bounds faces away from the centre.
  const engine::Mesh meshes[] = {engine::Mesh::Box({1, 2, 3}), engine::Mesh::RoundedBox({1, 0.5f, 1}, 0.2f, 0.1f, 4),
                                 engine::Mesh::Disc(0.5f, 0.3f, 0.08f, 24)};
  for (const engine::Mesh& m : meshes) {
    glm::vec3 centre = (m.boundsMin + m.boundsMax) / 2.0f;
    ASSERT_GT(m.TriangleCount(), 0u);
    for (std::size_t t = 0; t < m.TriangleCount(); ++t) {
      glm::vec3 a = m.vertices[m.indices[3 * t]], b = m.vertices[m.indices[3 * t + 1]], c = m.vertices[m.indices[3 * t + 2]];
      // The cross product gives the normal that follows from the index order, and the other vector
      // runs from the centre to the triangle's middle. A positive product means outward; a
      // triangle with no area gives 0 and fails too.
      EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - centre), 0) << "triangle " << t;
    }
  }
}

}  // namespace
