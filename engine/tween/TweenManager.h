// Value, position and scale tweens of any object, stepped once per frame.
//
// A tween addresses its object by identity only (`target`, usually the object's
// address) and writes through a setter, so it works for anything that can be set.
// Callbacks may start or cancel tweens while `Update` runs: new tweens begin stepping
// on the next `Update`, cancelled ones never call back again.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include <glm/vec3.hpp>

#include "engine/tween/Easing.h"

namespace engine {

using TweenId = std::uint64_t;  // 0 is never handed out
using TweenTarget = const void*;

enum class TweenKind { Value, Position, Scale };

struct TweenOptions {
  float delay = 0.0f;                  // seconds before the first change
  Ease ease = Ease::Linear;
  std::function<void()> onComplete = nullptr;  // after the last value was written
};

class TweenManager {
 public:
  // From `from` to `to` over `duration` seconds (<= 0: the end value on the first step).
  // `setter` may be empty: a timing-only tween that keeps the target busy.
  TweenId Value(TweenTarget target, float from, float to, float duration, std::function<void(float)> setter,
                TweenOptions options = {});
  TweenId Position(TweenTarget target, glm::vec3 from, glm::vec3 to, float duration,
                   std::function<void(const glm::vec3&)> setter, TweenOptions options = {});
  TweenId Scale(TweenTarget target, glm::vec3 from, glm::vec3 to, float duration,
                std::function<void(const glm::vec3&)> setter, TweenOptions options = {});
  // Start value read by `from` when the delay is over (move/scale "to" from wherever it is then).
  TweenId PositionTo(TweenTarget target, std::function<glm::vec3()> from, glm::vec3 to, float duration,
                     std::function<void(const glm::vec3&)> setter, TweenOptions options = {});
  TweenId ScaleTo(TweenTarget target, std::function<glm::vec3()> from, glm::vec3 to, float duration,
                  std::function<void(const glm::vec3&)> setter, TweenOptions options = {});

  // Advances every tween by `dt` seconds of game time (negative counts as 0). Tweens
  // finishing in the same step complete in the order they were started.
  void Update(float dt);

  // Stops tweens without writing further values; `complete` runs their onComplete
  // (in start order) as if they had finished. Return how many were stopped.
  bool Cancel(TweenId id, bool complete = false);
  int Cancel(TweenTarget target, bool complete = false);
  int Cancel(TweenTarget target, TweenKind kind, bool complete = false);
  int CancelAll(bool complete = false);

  bool IsTweening(TweenId id) const;
  bool IsTweening(TweenTarget target) const;
  bool IsTweening(TweenTarget target, TweenKind kind) const;
  bool IsAnyTweening() const;
  int Count() const;  // running or waiting tweens

 private:
  struct Tween {
    TweenId id = 0;
    TweenTarget target = nullptr;
    TweenKind kind = TweenKind::Value;
    glm::vec3 from{0.0f}, to{0.0f};
    std::function<glm::vec3()> startGetter;
    std::function<void(const glm::vec3&)> apply;
    float duration = 0.0f;
    double elapsed = 0.0;  // delay included
    TweenOptions options;
    bool started = false;
    bool alive = true;
  };

  TweenId Add(Tween t);
  template <class Pred>
  int CancelWhere(Pred pred, bool complete);
  void Sweep();

  std::deque<Tween> tweens_;  // deque: references survive push_back from callbacks
  TweenId nextId_ = 1;
  bool updating_ = false;
};

}  // namespace engine
