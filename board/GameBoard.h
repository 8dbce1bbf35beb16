// The board of the game scene: a real 8 x 8 board (dark playing squares where row + col
// is even, so a1 is dark) seen by the scene camera, with its entrance from the left and
// its shrinking at the end of a game. Board-local square (row, col) sits at x = col, z = row.
#pragma once

#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "board/GameLook.h"
#include "engine/Engine.h"
#include "engine/render/Renderer.h"
#include "game/Presentation.h"
#include "rules/Block.h"

class GameBoard : public engine::Component, public IGameBoard {
 public:
  // What the orthographic measuring view of the scene covers.
  struct OrthoView {
    float viewportWidth = 0.6927084f;  // fraction of the screen
    float orthographicSize = 5.0f;     // half the visible height, units
  };

  OrthoView orthoCamera;
  GameLook look;
  glm::vec3 initialPosition{0.0f};
  engine::RectF size() const { return {0, 0, 8, 8}; }

  // Where squares, tiles and pieces hang (square (row, col) at local (col, 0, row)).
  engine::Object& squares() const { return *squares_; }
  // The world point of a square's centre on the board's surface.
  glm::vec3 SquareWorldPosition(Block block) const;
  // The square under a world point of the board plane, if it is on the board.
  std::optional<Block> SquareAt(glm::vec3 world) const;

  // Visible width of the measuring view for a screen, and the scale it asks of the board.
  float VisibleWidth(glm::ivec2 screen) const;
  void ApplyDefaultScale(glm::ivec2 screen);

  void PerformGameStartedAnimation(double delaySeconds) override;
  void PerformGameEndedAnimation() override;
  // Back to the size the game was played at (after the end shrank it).
  void RestoreSize();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void BuildModel();
  void ScaleTo(glm::vec3 to, float seconds);
  engine::Object* squares_ = nullptr;
  std::optional<glm::vec3> playedScale_;  // the scale before the end shrank it
};
