/*
 * Runs one wrapper's transitions by playing two tween lists forward or backward: the main list for
 * entering and leaving, the sub list for being covered and uncovered. Each transition also
 * switches the content's behaviour on or off, so Setup must have found it first. Leaving ends in a
 * delayed destruction of the whole object.
 */
#include "ui/panels/PanelParent.h"

#include <algorithm>
#include <chrono>

#include "engine/ui/UISound.h"
#include "ui/panels/PanelBehavior.h"

void PanelParent::Setup() {
  object().SetName(PanelExtensions::Name(panel.Name));
  behavior = nullptr;
  // The content is every child; the wrapper's own components are not the screen's.
  for (std::size_t i = 0; i < object().childCount() && !behavior; ++i)
    behavior = FindInChildren<PanelBehavior>(object().child(i));
}

void PanelParent::EnableBehavior(bool on) {
  if (behavior) behavior->SetEnabled(on);
}

void PanelParent::TweenShow() {
  EnableBehavior(true);
  for (auto* t : mainTransitionTweens) {
    // Rewinds first, so the entry starts from the beginning wherever the tween stood.
    t->tween().SetFactor(0.0f);
    t->tween().delay = delay;
    t->tween().PlayForward();
  }
  if (transitionInClip) engine::ui::UISound::Play(*transitionInClip);
}

void PanelParent::TweenHide() {
  EnableBehavior(false);
  for (auto* t : subTransitionTweens) {
    t->tween().delay = 0;
    t->tween().PlayForward();
  }
}

void PanelParent::TweenRestore() {
  EnableBehavior(true);
  for (auto* t : subTransitionTweens) {
    // Starts from the fully covered state even if the covering tween was still under way.
    t->tween().JumpToEnd();
    t->tween().delay = delay;
    t->tween().PlayReverse();
  }
}

float PanelParent::RemovalSeconds() const {
  float longest = 0;
  for (auto* t : mainTransitionTweens) longest = std::max(longest, t->tween().duration);
  return longest;
}

void PanelParent::TweenRemove() {
  EnableBehavior(false);
  removing_ = true;
  for (auto* t : mainTransitionTweens) {
    t->tween().delay = 0;
    t->tween().PlayReverse();
  }
  if (transitionOutClip) engine::ui::UISound::Play(*transitionOutClip);
  // Adding a half rounds to the nearest millisecond: 0.2996 s gives 300.1 and so 300. Without main
  // tweens the wait is 0.
  const auto ms = std::chrono::milliseconds(static_cast<long>(RemovalSeconds() * 1000.0f + 0.5f));
  engine::Object* self = &object();
  // Drops an earlier pending destruction, so a repeated call leaves one task.
  destroyTask_.Cancel();
  if (TaskRunner* runner = TaskRunner::Instance())
    destroyTask_ = runner->PerformAsync([self] { self->Destroy(); }, ms);
  else
    self->Destroy();
}

// The task holds a raw pointer to this object, so it must not run once the object is gone by
// another route.
void PanelParent::OnDestroy() { destroyTask_.Cancel(); }
