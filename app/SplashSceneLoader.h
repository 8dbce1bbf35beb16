// The first scene's loader: starts the application object, then after 500 ms either shows
// the language choice (first launch) or goes on to the menu.
#pragma once

#include "engine/Engine.h"

class SplashSceneLoader : public engine::Component {
 public:
  static constexpr double kWaitSeconds = 0.5;

  // The container of the language buttons, hidden until needed (set by the scene).
  engine::Object* LanguageSelectionParent = nullptr;

  // Called by the language buttons once the choice is stored.
  void LanguageSelected();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};
