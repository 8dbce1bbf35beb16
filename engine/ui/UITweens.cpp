/*
 * Steps tweens on unscaled time; each writes through a lambda holding its component's address.
 */
#include "engine/ui/UITweens.h"

#include "engine/Engine.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

void UITweener::Update() { tween().Step(engine().time().unscaledDeltaTime); }

TweenAlpha::TweenAlpha(float from, float to)
    : value(from, to, [this](const float& a) {
        // The widget is looked up at each write, so an object without one is left alone.
        if (Widget* w = WidgetOf(object())) w->alpha = a;
      }) {}

TweenPosition::TweenPosition(glm::vec3 from, glm::vec3 to)
    : value(from, to, [this](const glm::vec3& p) { object().localPosition = p; }) {}

TweenScale::TweenScale(glm::vec3 from, glm::vec3 to)
    : value(from, to, [this](const glm::vec3& s) { object().localScale = s; }) {}

}  // namespace engine::ui
