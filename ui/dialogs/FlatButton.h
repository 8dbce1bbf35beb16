// A dialog button: a foreground (icon and title) over a background, or, when disabled,
// only a greyed title.
#pragma once

#include "engine/Object.h"
#include "ui/bindings/AnalyticsBinding.h"

namespace engine::ui {
class Image;
class Label;
}  // namespace engine::ui

class FlatButton : public engine::Component {
 public:
  engine::Object* foregroundContainer = nullptr;
  engine::ui::Label* titleLabel = nullptr;
  engine::ui::Label* backgroundLabel = nullptr;
  engine::ui::Image* iconSprite = nullptr;
  engine::Object* backgroundSprite = nullptr;
  AnalyticsBinding* analyticsBinding = nullptr;

  // Reports `event` on every click from now on (adding a binding when there is none).
  void Track(AnalyticsBinding::Events event);

 protected:
  void Awake() override;
};
