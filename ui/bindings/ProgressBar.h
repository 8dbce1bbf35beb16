// A horizontal bar filled to a fraction (countdowns, reward timers).
#pragma once

#include <optional>

#include "engine/ui/Widget.h"

class ProgressBar : public engine::ui::Widget {
 public:
  float value = 1.0f;  // 0..1
  std::optional<engine::Color> fillColor;   // else the style's accent
  std::optional<engine::Color> trackColor;  // else the style's raised surface

  void Draw(engine::ui::DrawContext& ctx) override;
  std::string Describe() const override;
};
