// Tells the application object when the menu scene is loaded and unloaded.
#pragma once

#include "engine/Engine.h"

class MenuSceneLoader : public engine::Component {
 protected:
  void Awake() override;
  void OnDestroy() override;
};
