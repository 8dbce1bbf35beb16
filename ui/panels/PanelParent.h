// The wrapper of one shown panel: its transitions in, out, covered and uncovered, and its
// destruction once the leaving transition is over.
#pragma once

#include <optional>
#include <vector>

#include "app/TaskRunner.h"
#include "engine/audio/Synth.h"
#include "engine/ui/UITweens.h"
#include "ui/panels/Panel.h"

class PanelBehavior;

class PanelParent : public engine::Component {
 public:
  Panel panel;
  PanelBehavior* behavior = nullptr;
  std::vector<engine::ui::UITweener*> mainTransitionTweens;  // enter / leave
  std::vector<engine::ui::UITweener*> subTransitionTweens;   // covered / uncovered
  float delay = 0;  // start delay of the entering and uncovering tweens
  std::optional<engine::SoundId> transitionInClip, transitionOutClip;

  // Names the object after the panel's key and finds the content's behaviour.
  void Setup();

  void TweenShow();
  void TweenHide();
  void TweenRestore();
  // Then destroys the object after the longest main tween (at the next frame without one).
  void TweenRemove();

  bool removing() const { return removing_; }
  // Seconds the leaving transition lasts: the longest main tween.
  float RemovalSeconds() const;

 protected:
  void OnDestroy() override;

 private:
  void EnableBehavior(bool on);
  TaskRunner::Handle destroyTask_;
  bool removing_ = false;
};

// The first component of type T at or below `object`, inactive objects included.
template <class T>
T* FindInChildren(engine::Object& object) {
  if (T* found = object.GetComponent<T>()) return found;
  for (std::size_t i = 0; i < object.childCount(); ++i)
    if (T* found = FindInChildren<T>(object.child(i))) return found;
  return nullptr;
}
