// A game scene's board part on the null backend with a manual clock, stepped frame by frame.
#pragma once

#include <array>
#include <initializer_list>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "board/BoardScene.h"
#include "board/GameLook.h"
#include "board/PieceSpriteAnimation.h"
#include "board/PiecesController.h"
#include "board/SceneTweens.h"
#include "board/SpriteFactory.h"
#include "board/TileSpritePool.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/NullBackend.h"
#include "rules/zeplogic/zeplogic.h"

namespace boardtest {

struct Placed {
  Block block;
  eColor color;
  ePieceType type = ePieceType_Reg;
};

inline std::array<ZKPiece, 64> Position(std::initializer_list<Placed> pieces) {
  std::array<ZKPiece, 64> board{};
  for (ZKPiece& p : board) p = {eColor_Unknown, ePieceType_Null};
  for (const Placed& p : pieces) board[static_cast<std::size_t>(p.block.index())] = {p.color, p.type};
  return board;
}

class BoardFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  explicit BoardFixture(GameLook look = GameLook::Modern(), glm::ivec2 screen = {1920, 1080}) {
    engine = std::make_unique<engine::Engine>(std::make_unique<engine::NullBackend>(screen),
                                              std::make_unique<engine::ManualClock>());
    scene = BoardScene::Build(*engine, look);
    Frames(1);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Step(kFrame);
  }
  double Now() const { return engine->time().gameTime; }
  // Frames until `seconds` more of game time have passed.
  void Wait(double seconds) {
    const double until = Now() + seconds;
    while (Now() + 1e-9 < until) engine->Step(kFrame);
  }
  // Frames until nothing tweens and no revival is on its way (at most ten seconds).
  void Settle() {
    for (int i = 0; i < 600; ++i) {
      Frames(1);
      if (!SceneTweens::IsAnyTweening()) break;
    }
    Frames(2);
  }

  std::unique_ptr<QXLogic::PiecesController> Pieces() {
    return std::make_unique<QXLogic::PiecesController>(*scene.sprites, scene.tiles);
  }

  std::unique_ptr<engine::Engine> engine;
  BoardScene scene;
};

}  // namespace boardtest
