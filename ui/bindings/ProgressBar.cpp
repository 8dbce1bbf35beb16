/*
 * Draws a rounded track and, over it, a rounded fill whose width follows the value.
 */
#include "ui/bindings/ProgressBar.h"

#include <algorithm>
#include <cstdio>

#include "engine/ui/Canvas.h"
#include "engine/ui/Painter.h"

void ProgressBar::Draw(engine::ui::DrawContext& ctx) {
  const engine::RectF px = ScreenRect();
  const float radius = px.h / 2;
  const engine::Color track = trackColor.value_or(style().surfaceRaised);
  const engine::Color fill = fillColor.value_or(style().accent);
  engine::ui::Painter::RoundedRect(ctx.renderer, px, radius, track.Faded(ctx.alpha));
  const float k = std::clamp(value, 0.0f, 1.0f);
  // Zero has to leave here, or the minimum width below would still draw a dot.
  if (k <= 0) return;
  engine::RectF filled = px;
  // At least as wide as high, to keep the ends round: a 200 by 20 bar at 0.05 fills 20, not 10.
  filled.w = std::max(px.h, px.w * k);
  // Fills from the reading side's start.
  if (canvas() && canvas()->IsRightToLeft()) filled.x = px.x + px.w - filled.w;
  engine::ui::Painter::RoundedRect(ctx.renderer, filled, radius, fill.Faded(ctx.alpha));
}

std::string ProgressBar::Describe() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "value=%.2f", value);
  return buf;
}
