// Hides ToHide while the toggle it listens to is on, shows it while off.
#pragma once

#include "engine/Object.h"

class ToggleHelper : public engine::Component {
 public:
  engine::Object* ToHide = nullptr;

  void ToggleValueChanged(bool value) {
    if (ToHide) ToHide->SetActive(!value);
  }
};
