/*
 * Calls the targets when the key is released, from a copy, so a target may change the list.
 */
#include "app/components/KeyBinder.h"

#include "engine/Engine.h"

void KeyBinder::Update() {
  if (Key == 0 || !engine().backend().input().KeyReleased(Key)) return;
  for (const auto& target : std::vector<std::function<void()>>(Targets))
    if (target) target();
}
