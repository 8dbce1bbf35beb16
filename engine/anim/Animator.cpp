/*
 * Runs animation state machines: a controller holds the clips, states and transitions, and an
 * animator walks through them with its own parameter values. Update adds the elapsed time, then
 * repeatedly takes the first transition that Holds accepts, until none applies or one leads back
 * to a state already entered. Play enters a state directly, without looking at transitions. Both
 * go through Enter, which sets the state and its time before telling the listener.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <set>
#include <utility>

namespace engine {
namespace {
// Frame times rarely sum exactly to a clip's length.
constexpr float kTimeSlack = 1e-5f;
}  // namespace

void AnimatorController::AddBool(const std::string& name, bool initial) { bools_[name] = initial; }

void AnimatorController::AddTrigger(const std::string& name) {
  if (!HasTrigger(name)) triggers_.push_back(name);
}

bool AnimatorController::HasTrigger(const std::string& name) const {
  return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

// A clip with a known name is replaced in place, and a negative length becomes zero. Adding may
// move the stored clips, so pointers from FindClip must not be kept across it.
void AnimatorController::AddClip(AnimationClip clip) {
  clip.length = std::max(0.0f, clip.length);
  for (auto& c : clips_) {
    if (c.name == clip.name) {
      c = std::move(clip);
      return;
    }
  }
  clips_.push_back(std::move(clip));
}

void AnimatorController::AddState(const std::string& name, const std::string& clip) {
  states_[name] = clip;
  if (entry_.empty()) entry_ = name;
}

void AnimatorController::SetEntryState(const std::string& name) {
  if (HasState(name)) entry_ = name;
}

void AnimatorController::AddTransition(Transition transition) {
  // Any-state transitions are checked before a state's own.
  if (transition.from.empty()) {
    // A new any-state transition goes behind the earlier ones of its kind, so both groups keep the
    // order they were added in.
    auto firstOwn = std::find_if(transitions_.begin(), transitions_.end(),
                                 [](const Transition& t) { return !t.from.empty(); });
    transitions_.insert(firstOwn, std::move(transition));
  } else {
    transitions_.push_back(std::move(transition));
  }
}

const AnimationClip* AnimatorController::FindClip(const std::string& name) const {
  for (const auto& c : clips_) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

const AnimationClip* AnimatorController::StateClip(const std::string& state) const {
  auto it = states_.find(state);
  return it == states_.end() ? nullptr : FindClip(it->second);
}

std::map<std::string, float> AnimatorController::ClipLengths() const {
  std::map<std::string, float> out;
  for (const auto& c : clips_) out[c.name] = c.length;
  return out;
}

// Parameters and the entry state are copied here, so parameters added to the controller later do
// not reach this animator. A null controller becomes an empty one, whose empty entry state makes
// Update return at once.
Animator::Animator(std::shared_ptr<const AnimatorController> controller) : controller_(std::move(controller)) {
  if (!controller_) controller_ = std::make_shared<AnimatorController>();
  bools_ = controller_->bools_;
  for (const auto& t : controller_->triggers_) triggers_[t] = false;
  state_ = controller_->entry_;
}

bool Animator::SetTrigger(const std::string& name) {
  auto it = triggers_.find(name);
  if (it == triggers_.end()) return false;
  it->second = true;
  return true;
}

bool Animator::ResetTrigger(const std::string& name) {
  auto it = triggers_.find(name);
  if (it == triggers_.end()) return false;
  it->second = false;
  return true;
}

bool Animator::IsTriggerSet(const std::string& name) const {
  auto it = triggers_.find(name);
  return it != triggers_.end() && it->second;
}

bool Animator::SetBool(const std::string& name, bool value) {
  auto it = bools_.find(name);
  if (it == bools_.end()) return false;
  it->second = value;
  return true;
}

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

const AnimationClip* Animator::CurrentClip() const { return controller_->StateClip(state_); }

float Animator::NormalizedTime() const {
  const AnimationClip* clip = CurrentClip();
  if (!clip || clip->length <= 0.0f) return 1.0f;
  // Time is not wrapped for looping clips: 2.5 seconds into a 1 second clip gives 2.5.
  return time_ / clip->length;
}

bool Animator::IsClipFinished() const {
  const AnimationClip* clip = CurrentClip();
  if (!clip) return true;
  return !clip->loop && time_ >= clip->length - kTimeSlack;
}

bool Animator::Holds(const AnimatorController::Transition& t) const {
  if (!t.from.empty() && t.from != state_) return false;
  // An any-state transition never restarts the state it leads to.
  if (t.from.empty() && t.to == state_) return false;
  if (t.atClipEnd) {
    // A looping clip passes as well once its time reaches one length, and a state without a clip
    // passes at once.
    const AnimationClip* clip = CurrentClip();
    if (clip && time_ < clip->length - kTimeSlack) return false;
  }
  for (const auto& c : t.conditions) {
    switch (c.kind) {
      case AnimatorController::Condition::Kind::Trigger:
        if (!IsTriggerSet(c.parameter)) return false;
        break;
      case AnimatorController::Condition::Kind::IsTrue:
        if (!GetBool(c.parameter)) return false;
        break;
      case AnimatorController::Condition::Kind::IsFalse:
        // GetBool returns false for an unknown name, so without HasBool a misspelt parameter would
        // satisfy this condition.
        if (!controller_->HasBool(c.parameter) || GetBool(c.parameter)) return false;
        break;
    }
  }
  return true;
}

void Animator::Enter(const std::string& state, float carry) {
  std::string from = std::exchange(state_, state);
  time_ = std::max(0.0f, carry);
  if (onStateChanged) onStateChanged(from, state_);
}

void Animator::Update(float dt) {
  if (state_.empty()) return;
  time_ += std::max(0.0f, dt);
  std::set<std::string> visited{state_};
  // Bounded: every state is entered at most once per step, so no cycle can spin.
  while (true) {
    const AnimatorController::Transition* taken = nullptr;
    for (const auto& t : controller_->transitions_) {
      if (controller_->HasState(t.to) && Holds(t)) {
        taken = &t;
        break;
      }
    }
    // If the first transition that holds leads to a state already entered in this step, the step
    // ends there and its triggers stay set for the next Update.
    if (!taken || visited.contains(taken->to)) break;
    for (const auto& c : taken->conditions) {
      if (c.kind == AnimatorController::Condition::Kind::Trigger) ResetTrigger(c.parameter);
    }
    float carry = 0.0f;
    if (taken->atClipEnd) {
      // Read before Enter changes the state. A 1.0 second clip at time 1.2 hands on 0.2; a
      // transition that does not wait for the end starts the next state at 0.
      const AnimationClip* clip = CurrentClip();
      carry = clip ? std::max(0.0f, time_ - clip->length) : time_;
    }
    visited.insert(taken->to);
    Enter(taken->to, carry);
  }
}

// Triggers keep their values, so one set earlier can still move the animator on at the next
// Update.
bool Animator::Play(const std::string& state) {
  if (!controller_->HasState(state)) return false;
  Enter(state, 0.0f);
  return true;
}

}  // namespace engine
