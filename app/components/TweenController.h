// Starts and stops one UI tween: reading `running` tells whether the tween is enabled;
// setting it rewinds the tween to its start first.
#pragma once

#include "engine/Object.h"
#include "engine/tween/UITween.h"

class TweenController : public engine::Component {
 public:
  engine::UITween* tween = nullptr;

  bool running() const { return tween && tween->enabled(); }
  void SetRunning(bool run) {
    if (!tween) return;
    tween->ResetToBeginning();
    tween->SetEnabled(run);
  }
};
