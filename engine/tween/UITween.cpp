#include "engine/tween/UITween.h"

#include <algorithm>
#include <cmath>

namespace engine {

void UITween::Play(bool forward) {
  forward_ = forward;
  wait_ = std::max(0.0f, delay);
  enabled_ = true;
}

void UITween::ResetToBeginning() {
  enabled_ = false;
  wait_ = 0.0f;
  SetFactor(forward_ ? 0.0f : 1.0f);
}

void UITween::SetFactor(float factor) {
  factor_ = std::clamp(factor, 0.0f, 1.0f);
  Write();
}

void UITween::Write() {
  // Ping-pong eases both ways alike; the curve itself is never run backwards.
  Apply(Evaluate(ease, factor_));
}

void UITween::Step(float dt) {
  if (!enabled_ || dt <= 0.0f) return;
  if (wait_ > 0.0f) {
    wait_ -= dt;
    if (wait_ > 0.0f) return;
    dt = -wait_;  // the rest of this frame already moves
    wait_ = 0.0f;
  }
  const float delta = duration > 0.0f ? dt / duration : 1.0f;
  float f = factor_ + (forward_ ? delta : -delta);
  bool finished = false;
  switch (style) {
    case Style::Once:
      if (forward_ ? f >= 1.0f - 1e-6f : f <= 1e-6f) {
        f = forward_ ? 1.0f : 0.0f;
        finished = true;
      }
      break;
    case Style::Loop:
      f = f - std::floor(f);
      break;
    case Style::PingPong:
      while (f > 1.0f || f < 0.0f) {
        if (f > 1.0f) f = 2.0f - f;
        if (f < 0.0f) f = -f;
        forward_ = !forward_;
      }
      break;
  }
  factor_ = std::clamp(f, 0.0f, 1.0f);
  Write();
  if (finished) {
    enabled_ = false;
    if (onFinished) {
      // A copy: the callback may replace onFinished while it runs.
      auto cb = onFinished;
      cb();
    }
  }
}

}  // namespace engine
