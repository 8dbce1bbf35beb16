// The board part of the game scene: tweens, camera, board with its tiles and piece
// factory, the versus overlay, and the light. The game scene adds its loader and panels.
#pragma once

#include "board/GameLook.h"

namespace engine {
class Engine;
namespace ui {
class Canvas;
}
}  // namespace engine

class SceneTweens;
class GameSceneCamera;
class GameBoard;
class TileSpritePool;
class SpriteFactory;
class ForegroundCanvas;

namespace engine::ui {
class Canvas;
}
class BoardCoordinates;
class BoardMarks;

struct BoardScene {
  SceneTweens* tweens = nullptr;
  GameSceneCamera* camera = nullptr;
  GameBoard* board = nullptr;
  TileSpritePool* tiles = nullptr;
  SpriteFactory* sprites = nullptr;
  ForegroundCanvas* versus = nullptr;
  BoardMarks* marks = nullptr;
  BoardCoordinates* coordinates = nullptr;
  engine::ui::Canvas* overlay = nullptr;  // the coordinates and the capture line

  static BoardScene Build(engine::Engine& engine, const GameLook& look);
};
