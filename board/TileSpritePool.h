// The 64 tile sprites of the game scene, one per square, made once and reused by every
// move tree; the human players' path selections draw on them.
#pragma once

#include <array>
#include <memory>

#include "board/GameLook.h"
#include "engine/Engine.h"
#include "game/Presentation.h"
#include "rules/Block.h"

class TileSprite;

class TileSpritePool : public engine::Component, public ITileSpritePool {
 public:
  GameLook look;  // the template's look, read when the sprites are made

  TileSprite* Get(Block block) const;
  std::unique_ptr<ITilesController> CreateTilesController() override;

 protected:
  void Awake() override;

 private:
  std::array<TileSprite*, 64> lookup_{};
};
