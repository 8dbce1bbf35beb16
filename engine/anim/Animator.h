// Per-object animation state machines: states playing named clips, moved along by
// triggers, bool parameters and clips that have played through.
//
// An AnimatorController is the shared definition (built once, e.g. per piece model);
// each object owns an Animator with its own parameter values and current state.
// Changes take effect on the next Update, so setting a trigger and then reading the
// state in the same frame still sees the old state.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct AnimationClip {
  std::string name;
  float length = 0.0f;  // seconds
  bool loop = false;
};

class AnimatorController {
 public:
  struct Condition {
    enum class Kind { Trigger, IsTrue, IsFalse };
    Kind kind = Kind::Trigger;
    std::string parameter;
  };
  struct Transition {
    std::string from;                  // empty: from any other state
    std::string to;
    std::vector<Condition> conditions;  // all must hold; triggers used are consumed
    bool atClipEnd = false;             // also wait until the clip of `from` has played through
  };

  void AddBool(const std::string& name, bool initial = false);
  void AddTrigger(const std::string& name);
  void AddClip(AnimationClip clip);
  // The first state added is the entry state unless SetEntryState says otherwise.
  // `clip` may be empty (a state that shows nothing of its own).
  void AddState(const std::string& name, const std::string& clip = {});
  void SetEntryState(const std::string& name);
  void AddTransition(Transition transition);

  bool HasBool(const std::string& name) const { return bools_.contains(name); }
  bool HasTrigger(const std::string& name) const;
  bool HasState(const std::string& name) const { return states_.contains(name); }
  const AnimationClip* FindClip(const std::string& name) const;
  const AnimationClip* StateClip(const std::string& state) const;
  const std::vector<AnimationClip>& Clips() const { return clips_; }
  std::map<std::string, float> ClipLengths() const;  // clip name -> seconds
  const std::string& EntryState() const { return entry_; }

 private:
  friend class Animator;
  std::map<std::string, bool> bools_;  // name -> initial value
  std::vector<std::string> triggers_;
  std::vector<AnimationClip> clips_;
  std::map<std::string, std::string> states_;  // state -> clip name
  std::string entry_;
  std::vector<Transition> transitions_;  // any-state ones are tried first, then in order
};

class Animator {
 public:
  explicit Animator(std::shared_ptr<const AnimatorController> controller);

  // Unknown parameter names are ignored (false is returned).
  bool SetTrigger(const std::string& name);
  bool ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const;
  bool SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;

  // Advances the current clip by `dt` seconds and takes every transition that holds,
  // each state at most once per step. Time past a clip's end carries into the next
  // state when the transition waited for that end.
  void Update(float dt);
  // Goes to `state` at once, from its start. False for an unknown state.
  bool Play(const std::string& state);

  const std::string& CurrentState() const { return state_; }
  const AnimationClip* CurrentClip() const;
  float TimeInState() const { return time_; }
  float NormalizedTime() const;       // time / clip length; 1 for a state without a clip
  bool IsClipFinished() const;        // a non-looping clip (or none) has played through
  const AnimatorController& Controller() const { return *controller_; }

  std::function<void(const std::string& from, const std::string& to)> onStateChanged;

 private:
  bool Holds(const AnimatorController::Transition& t) const;
  void Enter(const std::string& state, float carry);

  std::shared_ptr<const AnimatorController> controller_;
  std::map<std::string, bool> bools_;
  std::map<std::string, bool> triggers_;
  std::string state_;
  float time_ = 0.0f;
};

}  // namespace engine
