// Carries the engine's per-frame, pause/resume and quit notifications to the application
// object, which is not a scene object itself.
#pragma once

#include "app/Singleton.h"
#include "engine/Signal.h"

class EngineCallbacksManager : public Singleton<EngineCallbacksManager> {
 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Signal<bool>::Token pauseToken_ = 0;
  engine::Signal<>::Token quitToken_ = 0;
};
