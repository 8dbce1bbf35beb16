/*
 * Creates the file and row labels once and moves them every frame to where the board's rim appears
 * on the canvas. Each label's spot starts as a board-local point, goes through the board's world
 * matrix and the camera to the screen, and from there to canvas units. Which rim carries the
 * labels is decided anew each frame, so a turned board needs no special handling.
 */
#include "board/BoardCoordinates.h"

#include <glm/mat4x4.hpp>

#include "board/GameBoard.h"
#include "board/GameSceneCamera.h"
#include "engine/render/Camera.h"
#include "engine/render/Transform.h"
#include "engine/ui/Build.h"

namespace ui = engine::ui;

namespace {

// Half-way across the frame's rim outside the squares (board-local units).
constexpr float kRim = -0.8f;
// The opposite rim, mirrored about the board's centre at 3.5: 7 - (-0.8) = 7.8.
constexpr float kFar = 7.0f - kRim;

ui::Label& Coordinate(engine::Object& parent, const std::string& text, const GameLook& look) {
  ui::Label& label = ui::MakeLabel(parent, "Coordinate " + text, text, false, 26);
  label.Place({0, 0}, {0.5f, 0.5f}, {0, 0}, {48, 40});
  label.halign = ui::HAlign::Center;
  label.mirrorInRtl = false;
  label.weight = ui::FontWeight::Bold;
  label.color = look.coordinates;
  return label;
}

}  // namespace

void BoardCoordinates::Build(engine::Object& parent, const GameLook& look) {
  for (int i = 0; i < 8; ++i) {
    files_[static_cast<std::size_t>(i)] = &Coordinate(parent, std::string(1, static_cast<char>('a' + i)), look);
    ranks_[static_cast<std::size_t>(i)] = &Coordinate(parent, std::string(1, static_cast<char>('1' + i)), look);
  }
}

void BoardCoordinates::Update() {
  auto* cam = engine().FindObjectOfType<GameSceneCamera>();
  if (!board || !canvas || !cam || !cam->cam) return;
  const glm::ivec2 screen = engine().ScreenSize();
  const glm::mat4 world = engine::WorldMatrix(board->squares());
  // Empty when the camera gives no screen position for the point.
  auto project = [&](float col, float row) -> std::optional<glm::vec2> {
    const glm::vec3 at(world * glm::vec4(col, 0.0f, row, 1.0f));
    std::optional<glm::vec3> p = cam->cam->WorldToScreen(at, screen);
    if (!p) return std::nullopt;
    return canvas->ToCanvas(glm::vec2(p->x, p->y));
  };
  // The near edge is the one lower on the screen; the left edge the one further left.
  const std::optional<glm::vec2> nearRow = project(3.5f, kRim), farRow = project(3.5f, kFar);
  const std::optional<glm::vec2> leftCol = project(kRim, 3.5f), rightCol = project(kFar, 3.5f);
  // Without all four edge points the sides cannot be compared, so the labels keep their last
  // places.
  if (!nearRow || !farRow || !leftCol || !rightCol) return;
  // Canvas y grows downwards here: with the kRim edge at y 900 and the kFar edge at 200, the files
  // go along kRim. A tie also picks kRim.
  const float fileRow = nearRow->y >= farRow->y ? kRim : kFar;
  const float rankCol = leftCol->x <= rightCol->x ? kRim : kFar;
  for (int i = 0; i < 8; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    // Column i has its centre at i, so file "a" sits at column 0 and "h" at column 7.
    if (std::optional<glm::vec2> p = project(static_cast<float>(i), fileRow))
      files_[k]->object().localPosition = {p->x, p->y, 0.0f};
    if (std::optional<glm::vec2> p = project(rankCol, static_cast<float>(i)))
      ranks_[k]->object().localPosition = {p->x, p->y, 0.0f};
  }
}
