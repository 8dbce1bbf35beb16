// Widget tweens: a from/to pair played forward or in reverse from wherever they are.
//
// The owner (a widget component) calls Step(dt) every frame. Each Play arms `delay`
// again; the tween then moves from its current factor, so reversing half-way turns it
// back smoothly. A finished Once tween disables itself and runs `onFinished`.
#pragma once

#include <functional>

#include <glm/vec3.hpp>

#include "engine/tween/Easing.h"

namespace engine {

class UITween {
 public:
  enum class Style { Once, Loop, PingPong };

  virtual ~UITween() = default;

  float duration = 1.0f;  // seconds for factor 0 -> 1
  float delay = 0.0f;     // seconds waited by each Play before moving
  Ease ease = Ease::Linear;
  Style style = Style::Once;
  std::function<void()> onFinished;  // may be replaced, even from inside itself

  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  void Play(bool forward);
  // Rewind: back to the start of the current direction (factor 0 forward, 1 reversed),
  // written at once, not playing.
  void ResetToBeginning();
  // Jump to factor 1 (or 0) and write it, not playing.
  void JumpToEnd() { SetFactor(1.0f); }
  void SetFactor(float factor);  // writes the value; does not start or stop

  void Step(float dt);

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }  // a disabled tween holds still
  bool IsForward() const { return forward_; }
  float Factor() const { return factor_; }
  bool IsWaiting() const { return enabled_ && wait_ > 0.0f; }

 protected:
  virtual void Apply(float eased) = 0;  // eased factor: 0 = from, 1 = to

 private:
  void Write();

  float factor_ = 0.0f;
  float wait_ = 0.0f;
  bool forward_ = true;
  bool enabled_ = false;
};

template <class T>
class UIValueTween : public UITween {
 public:
  UIValueTween() = default;
  UIValueTween(T from_, T to_, std::function<void(const T&)> setter_)
      : from(from_), to(to_), setter(std::move(setter_)) {}
  T from{};
  T to{};
  std::function<void(const T&)> setter;
  T Value() const { return last_; }

 protected:
  void Apply(float k) override {
    last_ = from + (to - from) * k;
    if (setter) setter(last_);
  }

 private:
  T last_{};
};

using UIAlphaTween = UIValueTween<float>;
using UIPositionTween = UIValueTween<glm::vec3>;
using UIScaleTween = UIValueTween<glm::vec3>;

}  // namespace engine
