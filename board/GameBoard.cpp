/*
 * Builds the board's model, converts between squares and world points, and moves and scales the
 * whole board at the start and end of a game. Awake creates the squares container that the
 * conversions and the tile and piece objects depend on; Start then stores the resting position and
 * moves the board aside for its entrance. Animations go through the scene's tween manager, and
 * without one the end value is set at once.
 */
#include "board/GameBoard.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "board/GameSceneCamera.h"
#include "board/SceneTweens.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Transform.h"
#include "engine/script/ScriptRunner.h"

namespace {

engine::MeshRenderer& Solid(engine::Object& parent, const char* name, engine::Mesh mesh, glm::vec3 at, int queue) {
  engine::Object& o = parent.CreateChild(name);
  o.localPosition = at;
  auto& r = o.AddComponent<engine::MeshRenderer>(std::make_shared<const engine::Mesh>(std::move(mesh)));
  // The frame, the groove and the squares use -2, -1 and 0, in order from the lowest layer to the
  // top one.
  r.queue = queue;
  r.collider = false;
  return r;
}

}  // namespace

void GameBoard::Awake() {
  // The container is turned half a turn: seen by the scene camera from White's side,
  // a1 is then at the bottom left.
  squares_ = &object().CreateChild("Board");
  // Together with the offset below, local (col, 0, row) becomes (3.5 - col, 0, 3.5 - row) in the
  // board object: (0, 0) lands at (3.5, 3.5), (7, 7) at (-3.5, -3.5), and the board is centred on
  // its origin.
  squares_->localRotation = glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
  squares_->localPosition = {3.5f, 0.0f, 3.5f};
  BuildModel();
  // Answers where on the screen a square lies. There is no answer for a square off the board,
  // without a scene camera, or when the point can't be projected.
  engine::BoardTapTarget::Set([this](int row, int col) -> std::optional<glm::vec2> {
    if (row < 0 || row > 7 || col < 0 || col > 7) return std::nullopt;
    auto* cam = engine().FindObjectOfType<GameSceneCamera>();
    if (!cam || !cam->cam) return std::nullopt;
    auto p = cam->cam->WorldToScreen(SquareWorldPosition({row, col}), engine().ScreenSize());
    if (!p) return std::nullopt;
    return glm::vec2(p->x, p->y);
  });
}

// The registered function holds a bare `this`, so it has to go with the board.
void GameBoard::OnDestroy() { engine::BoardTapTarget::Clear(); }

void GameBoard::BuildModel() {
  engine::Object& model = squares_->CreateChild("BoardModel");
  // Frame and the groove plate the squares sit in.
  Solid(model, "Frame", engine::Mesh::RoundedBox({9.1f, 0.32f, 9.1f}, 0.28f, 0.06f, 6), {3.5f, -0.34f, 3.5f}, -2)
      .color = look.frame;
  Solid(model, "Groove", engine::Mesh::Box({8.12f, 0.02f, 8.12f}), {3.5f, -0.03f, 3.5f}, -1).color = look.frameEdge;
  engine::Mesh squares;
  const engine::Mesh cell = engine::Mesh::Box({0.975f, look.bevel + 0.02f, 0.975f});
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col) {
      glm::mat4 at(1.0f);
      // Lowering a cell by half its height puts its top at y = 0, the surface SquareWorldPosition
      // uses. With a bevel of 0.03 the cell is 0.05 high and its centre lies at -0.025.
      at[3] = glm::vec4(static_cast<float>(col), -(look.bevel + 0.02f) / 2, static_cast<float>(row), 1.0f);
      // The 64 cells go into one mesh with their colours, so a single renderer draws them all.
      squares.Append(cell, at, (row + col) % 2 == 0 ? look.darkSquare : look.lightSquare);
    }
  Solid(model, "Squares", std::move(squares), {0, 0, 0}, 0);
}

// Must run before PerformGameStartedAnimation, which brings the board back to the position stored
// here.
void GameBoard::Start() {
  initialPosition = object().localPosition;
  object().localPosition = initialPosition - glm::vec3(10.0f, 0.0f, 0.0f);
  ApplyDefaultScale(engine().ScreenSize());
}

float GameBoard::VisibleWidth(glm::ivec2 screen) const {
  // A screen without height counts as square, which avoids a division by zero.
  const float aspect = screen.y > 0 ? static_cast<float>(screen.x) / static_cast<float>(screen.y) : 1.0f;
  return orthoCamera.viewportWidth * 2.0f * orthoCamera.orthographicSize * aspect;
}

// Shrinks a board that would leave less than a tenth of the visible width free, and never enlarges
// one. At 16:9 about 12.3 units are visible and a board of 8 fits as it is; on a square screen
// 6.93 are visible, so the scale is multiplied by 6.23 / 8, about 0.78.
void GameBoard::ApplyDefaultScale(glm::ivec2 screen) {
  const float visible = VisibleWidth(screen);
  const float w = object().localScale.x * size().w;
  const float m = 0.1f * visible;
  if (visible - w < m && w > 0) object().localScale *= (visible - m) / w;
}

glm::vec3 GameBoard::SquareWorldPosition(Block b) const {
  return glm::vec3(engine::WorldMatrix(*squares_) *
                   glm::vec4(static_cast<float>(b.col), 0.0f, static_cast<float>(b.row), 1.0f));
}

std::optional<Block> GameBoard::SquareAt(glm::vec3 world) const {
  glm::vec3 local = glm::vec3(glm::inverse(engine::WorldMatrix(*squares_)) * glm::vec4(world, 1.0f));
  // Squares are centred on whole numbers, hence the half: 2.6 gives column 3. Floor matters below
  // zero: -0.7 becomes -1 and is off the board, where a plain cast would give column 0.
  const int col = static_cast<int>(std::floor(local.x + 0.5f));
  const int row = static_cast<int>(std::floor(local.z + 0.5f));
  if (row < 0 || row > 7 || col < 0 || col > 7) return std::nullopt;
  return Block(row, col);
}

void GameBoard::PerformGameStartedAnimation(double delaySeconds) {
  engine::TweenManager* tweens = SceneTweens::Manager();
  engine::Object* o = &object();
  if (!tweens) {
    o->localPosition = initialPosition;
    return;
  }
  tweens->PositionTo(
      o, [o] { return o->localPosition; }, initialPosition, 0.4f, [o](const glm::vec3& p) { o->localPosition = p; },
      {static_cast<float>(delaySeconds), engine::Ease::OutCubic, nullptr});
}

void GameBoard::PerformGameEndedAnimation() {
  // Stored on the first call only, so a repeated end doesn't take the shrunken size for the played
  // one.
  if (!playedScale_) playedScale_ = object().localScale;
  ScaleTo(*playedScale_ * (0.4f * playedScale_->z), 0.8f);
}

void GameBoard::RestoreSize() {
  // Before a first end there is no stored size, and the board is left alone.
  if (playedScale_) ScaleTo(*playedScale_, 0.5f);
}

void GameBoard::ScaleTo(glm::vec3 to, float seconds) {
  engine::TweenManager* tweens = SceneTweens::Manager();
  engine::Object* o = &object();
  if (!tweens) {
    o->localScale = to;
    return;
  }
  tweens->ScaleTo(
      o, [o] { return o->localScale; }, to, seconds, [o](const glm::vec3& s) { o->localScale = s; },
      {0.0f, engine::Ease::InOutQuad, nullptr});
}
