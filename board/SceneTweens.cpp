#include "board/SceneTweens.h"

#include "engine/Engine.h"

namespace {
SceneTweens* current = nullptr;
}

SceneTweens* SceneTweens::Current() { return current; }

engine::TweenManager* SceneTweens::Manager() { return current ? &current->tweens : nullptr; }

bool SceneTweens::IsAnyTweening() { return current && current->tweens.IsAnyTweening(); }

void SceneTweens::Awake() {
  current = this;
  engine().SetTweenHook([this](float dt) { tweens.Update(dt); }, [this] { return tweens.Count() > 0; });
}

void SceneTweens::OnDestroy() {
  // Setters of the scene's tweens write into objects that are going away with it.
  tweens.CancelAll();
  if (current == this) {
    current = nullptr;
    engine().SetTweenHook(nullptr);
  }
}
