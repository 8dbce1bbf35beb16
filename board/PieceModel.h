// The theme's piece model: meshes, painter, king marks and the animation state machine
// with the parameters "alive" and "king", the triggers "jump", "promote" and "alert" and
// the clips "CubePrejump", "CubeDeath", "CubeSpwn" and "CubePromotion".
#pragma once

#include <memory>
#include <vector>

#include "board/GameLook.h"
#include "engine/Object.h"
#include "engine/anim/Animator.h"

class PieceSpritePainter;

struct PieceModel {
  engine::Object* root = nullptr;
  PieceSpritePainter* painter = nullptr;
  std::vector<engine::Object*> kingMarks;  // shown while the piece is a king
  std::shared_ptr<const engine::AnimatorController> controller;

  // A copy of the look's model under `parent`.
  static PieceModel Create(engine::Object& parent, const GameLook& look);
  static std::shared_ptr<const engine::AnimatorController> Controller();

  static constexpr float kHeight = 0.36f;  // top of the tallest model, board units
};
