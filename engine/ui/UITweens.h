// UI tweens on scene objects: a component owning one UITween that writes the widget's
// alpha, the object's anchored position or its scale, stepped every frame in real time
// (menus keep moving while the game is paused).
#pragma once

#include "engine/Object.h"
#include "engine/tween/UITween.h"

namespace engine::ui {

class UITweener : public Component {
 public:
  virtual UITween& tween() = 0;

 protected:
  void Update() override;
};

class TweenAlpha : public UITweener {
 public:
  TweenAlpha(float from = 0.0f, float to = 1.0f);
  UIAlphaTween value;
  UITween& tween() override { return value; }
};

class TweenPosition : public UITweener {
 public:
  TweenPosition(glm::vec3 from = {}, glm::vec3 to = {});
  UIPositionTween value;
  UITween& tween() override { return value; }
};

class TweenScale : public UITweener {
 public:
  TweenScale(glm::vec3 from = glm::vec3(0.0f), glm::vec3 to = glm::vec3(1.0f));
  UIScaleTween value;
  UITween& tween() override { return value; }
};

}  // namespace engine::ui
