// The waiting indicator: a ring of dots chasing round, drawn in the accent colour.
#pragma once

#include "engine/ui/Widget.h"

class Spinner : public engine::ui::Widget {
 public:
  int dots = 10;
  float turnsPerSecond = 0.8f;

  void Draw(engine::ui::DrawContext& ctx) override;
};
