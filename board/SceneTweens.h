// The game scene's tweens: one manager stepped by the engine every frame while the scene
// exists. Pieces, the board and the camera tween their objects here (the object's address
// is the target), and the game waits while anything here is tweening.
#pragma once

#include "engine/Object.h"
#include "engine/tween/TweenManager.h"

class SceneTweens : public engine::Component {
 public:
  // The live scene's manager, or null when no game scene is loaded.
  static SceneTweens* Current();
  static engine::TweenManager* Manager();
  static bool IsAnyTweening();

  engine::TweenManager tweens;

 protected:
  void Awake() override;
  void OnDestroy() override;
};
