// Keeps its object turned toward a target, its up along -Z (flipped) or +Z.
#pragma once

#include "engine/Object.h"

class LookAt : public engine::Component {
 public:
  engine::Object* target = nullptr;
  bool flip = false;

 protected:
  void Update() override;
};
