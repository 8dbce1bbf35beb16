/*
 * Keeps tweens in one list in start order and, on each Update, moves them on and writes the
 * interpolated value through their setters. The methods that start a tween all end in Add; the
 * scale and "to" forms build on Position and then patch the entry just appended. Finishing or
 * cancelling only clears `alive`, because callbacks may re-enter the manager while the list is
 * being walked. Sweep erases dead entries after that walk, or at once when no step is running, so
 * every query has to test `alive`.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {

// The single place where ids are given and negative times become 0. Ids only count up, so a later
// tween does not take over the id of a finished one.
TweenId TweenManager::Add(Tween t) {
  t.id = nextId_++;
  t.duration = std::max(0.0f, t.duration);
  t.options.delay = std::max(0.0f, t.options.delay);
  tweens_.push_back(std::move(t));
  return tweens_.back().id;
}

TweenId TweenManager::Value(TweenTarget target, float from, float to, float duration,
                            std::function<void(float)> setter, TweenOptions options) {
  Tween t;
  t.target = target;
  t.kind = TweenKind::Value;
  t.from = glm::vec3(from, 0.0f, 0.0f);
  t.to = glm::vec3(to, 0.0f, 0.0f);
  // The number travels in x, so all kinds share one apply signature. An empty setter must leave
  // apply empty, since a wrapper around it would throw when called.
  if (setter) t.apply = [s = std::move(setter)](const glm::vec3& v) { s(v.x); };
  t.duration = duration;
  t.options = std::move(options);
  return Add(std::move(t));
}

TweenId TweenManager::Position(TweenTarget target, glm::vec3 from, glm::vec3 to, float duration,
                               std::function<void(const glm::vec3&)> setter, TweenOptions options) {
  Tween t;
  t.target = target;
  t.kind = TweenKind::Position;
  t.from = from;
  t.to = to;
  t.apply = std::move(setter);
  t.duration = duration;
  t.options = std::move(options);
  return Add(std::move(t));
}

TweenId TweenManager::Scale(TweenTarget target, glm::vec3 from, glm::vec3 to, float duration,
                            std::function<void(const glm::vec3&)> setter, TweenOptions options) {
  const TweenId id = Position(target, from, to, duration, std::move(setter), std::move(options));
  tweens_.back().kind = TweenKind::Scale;
  return id;
}

TweenId TweenManager::PositionTo(TweenTarget target, std::function<glm::vec3()> from, glm::vec3 to, float duration,
                                 std::function<void(const glm::vec3&)> setter, TweenOptions options) {
  // `to` only fills the start value here; Update replaces it through startGetter before the first
  // write.
  const TweenId id = Position(target, to, to, duration, std::move(setter), std::move(options));
  tweens_.back().startGetter = std::move(from);
  return id;
}

TweenId TweenManager::ScaleTo(TweenTarget target, std::function<glm::vec3()> from, glm::vec3 to, float duration,
                              std::function<void(const glm::vec3&)> setter, TweenOptions options) {
  const TweenId id = Scale(target, to, to, duration, std::move(setter), std::move(options));
  tweens_.back().startGetter = std::move(from);
  return id;
}

void TweenManager::Update(float dt) {
  if (updating_) return;  // a callback stepping the manager again would double-step
  updating_ = true;
  dt = std::max(0.0f, dt);
  // Only tweens that existed before this step move in it.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    // The reference and index hold across callbacks because CancelWhere does not erase while
    // updating_ is set.
    Tween& t = tweens_[i];
    if (!t.alive) continue;
    t.elapsed += dt;
    // Elapsed time includes the delay, so time beyond it already counts as motion: with a delay of
    // 0.5 and steps of 0.3, the second step runs 0.1 into the tween.
    if (t.elapsed < t.options.delay - 1e-6) continue;
    if (!t.started) {
      t.started = true;
      // Read once, so later changes to the object do not shift the start.
      if (t.startGetter) t.from = t.startGetter();
    }
    // Frame times rarely sum exactly: a hair short of the end counts as the end.
    const double run = t.elapsed - t.options.delay;
    // A zero duration is caught before the division. The tolerance on the delay can leave `run`
    // slightly negative, which Evaluate clamps to 0.
    const float progress =
        t.duration <= 0.0f || run >= t.duration - 1e-6 ? 1.0f : static_cast<float>(run / t.duration);
    if (t.apply) {
      const float k = Evaluate(t.options.ease, progress);
      t.apply(t.from + (t.to - t.from) * k);
      if (!t.alive) continue;  // the setter cancelled its own tween
    }
    if (progress >= 1.0f) {
      // Cleared before onComplete runs, so the callback no longer finds this tween running, and a
      // Cancel on the same target cannot complete it a second time.
      t.alive = false;
      if (t.options.onComplete) {
        auto done = std::move(t.options.onComplete);
        done();
      }
    }
  }
  Sweep();
  updating_ = false;
}

// Keeps the survivors in order, which completion in start order depends on. It moves elements, so
// it must not run while a loop holds a reference into the list.
void TweenManager::Sweep() {
  std::erase_if(tweens_, [](const Tween& t) { return !t.alive; });
}

// Shared by all the cancel methods. Dead tweens are skipped, so one is neither counted nor
// completed twice.
template <class Pred>
int TweenManager::CancelWhere(Pred pred, bool complete) {
  std::vector<std::function<void()>> callbacks;
  int n = 0;
  for (Tween& t : tweens_) {
    if (!t.alive || !pred(t)) continue;
    t.alive = false;
    ++n;
    // Moved out because the sweep below destroys the tween that holds it.
    if (complete && t.options.onComplete) callbacks.push_back(std::move(t.options.onComplete));
  }
  // During a step, erasing would shift the entries Update is indexing; its own sweep removes them
  // afterwards.
  if (!updating_) Sweep();
  // Run after every matching tween is marked, so a callback sees a consistent state.
  for (auto& cb : callbacks) cb();
  return n;
}

// Ids are unique, so at most one tween matches; a finished or unknown id gives false.
bool TweenManager::Cancel(TweenId id, bool complete) {
  return CancelWhere([id](const Tween& t) { return t.id == id; }, complete) > 0;
}

int TweenManager::Cancel(TweenTarget target, bool complete) {
  return CancelWhere([target](const Tween& t) { return t.target == target; }, complete);
}

int TweenManager::Cancel(TweenTarget target, TweenKind kind, bool complete) {
  return CancelWhere([target, kind](const Tween& t) { return t.target == target && t.kind == kind; }, complete);
}

// Tweens started by the completion callbacks survive, as marking is over before the first callback
// runs.
int TweenManager::CancelAll(bool complete) {
  return CancelWhere([](const Tween&) { return true; }, complete);
}

// A tween still waiting out its delay counts as tweening, here and in the other queries.
bool TweenManager::IsTweening(TweenId id) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [id](const Tween& t) { return t.alive && t.id == id; });
}

bool TweenManager::IsTweening(TweenTarget target) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [target](const Tween& t) { return t.alive && t.target == target; });
}

bool TweenManager::IsTweening(TweenTarget target, TweenKind kind) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [target, kind](const Tween& t) { return t.alive && t.target == target && t.kind == kind; });
}

bool TweenManager::IsAnyTweening() const {
  return std::any_of(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.alive; });
}

// The list's size would be too high during a step, when dead entries are still in it.
int TweenManager::Count() const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.alive; }));
}

}  // namespace engine
