// Calls its targets, in order, on every frame in which Key was released.
#pragma once

#include <functional>
#include <vector>

#include "engine/Object.h"
#include "engine/input/Input.h"

class KeyBinder : public engine::Component {
 public:
  engine::KeyCode Key = 0;
  std::vector<std::function<void()>> Targets;

 protected:
  void Update() override;
};
