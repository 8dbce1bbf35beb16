// Tells the application object when the game scene is loaded and unloaded.
#pragma once

#include "engine/Engine.h"

class GameSceneLoader : public engine::Component {
 protected:
  void Awake() override;
  void OnDestroy() override;
};
