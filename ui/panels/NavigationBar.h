// The bar above a controller's panels: the top panel's title and a back button, both
// following the panel shown.
#pragma once

#include <string>

#include "engine/Object.h"
#include "ui/panels/Panel.h"
#include "ui/panels/PanelController.h"

namespace engine::ui {
class Image;
class Label;
class TweenAlpha;
}  // namespace engine::ui
namespace Tundrel {
class SmartButton;
}

class NavigationBar : public engine::Component {
 public:
  engine::ui::Label* TitleLabel = nullptr;
  engine::ui::Image* BackButton = nullptr;

  void Configure(const Panel& panel);

  // Found on the bar and below it on first use.
  engine::ui::TweenAlpha* fadeTween();
  engine::ui::TweenAlpha* titleFadeTween();
  Tundrel::SmartButton* smartButton();

 private:
  void Find();
  bool found_ = false;
  engine::ui::TweenAlpha* fade_ = nullptr;
  engine::ui::TweenAlpha* titleFade_ = nullptr;
  Tundrel::SmartButton* button_ = nullptr;
};

// The menu's bar over the right-hand stack, whose back button goes back in `controller`.
// The back button sits at the reading side's start: on the right in Arabic.
NavigationBar& BuildNavigationBar(engine::Object& root, PanelControllerKey controller);
