/*
 * Presses and drags go through ValueAt, which maps a canvas x to a value, and then SetValue, which
 * alone assigns the stored value; Draw maps that value back to a knob position. Both directions
 * use an inset of half the height and the same mirroring, so they must change together or the knob
 * would drift from the pointer.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ui/Canvas.h"
#include "engine/ui/Painter.h"

namespace engine::ui {

void Slider::SetValue(float v, bool notify) {
  // Sorted because std::clamp needs lo <= hi, while minValue may be the larger.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // NaN would pass through the clamp; it and both infinities become the lower bound.
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  // Dragging within one whole-number step therefore emits nothing.
  if (v == value_) return;
  value_ = v;
  if (notify) onValueChanged.Emit(v);
}

float Slider::normalizedValue() const {
  return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue);
}

bool Slider::RunsLeftwards() const {
  const Canvas* c = canvas();
  return mirrorInRtl && c && c->IsRightToLeft();
}

float Slider::ValueAt(float x) const {
  const RectF& r = rect();
  float inset = r.h / 2;  // the knob's centre stays on the track
  float span = r.w - 2 * inset;
  // With a width of 220 and height of 20, the inset is 10 and the span 200: x 60 from the left
  // edge gives 0.25, or 0.75 when mirrored.
  float t = span > 0 ? std::clamp((x - r.x - inset) / span, 0.0f, 1.0f) : 0.0f;
  if (RunsLeftwards()) t = 1.0f - t;
  return minValue + (maxValue - minValue) * t;
}

void Slider::Draw(DrawContext& ctx) {
  const Style& st = style();
  float k = ctx.canvas.scaleFactor() * layoutScale().y;
  RectF r = ScreenRect();
  float a = ctx.alpha;
  float inset = r.h / 2, trackH = std::max(6 * k, r.h * 0.22f);
  RectF track{r.x + inset, r.y + (r.h - trackH) / 2, r.w - 2 * inset, trackH};
  Color accent = IsInteractable() ? st.accent : st.disabled;
  Painter::RoundedRect(ctx.renderer, track, trackH / 2, st.border.Faded(a));
  // The bounds are public and may have moved since the value was set, so the fraction can lie
  // outside 0 to 1.
  float t = std::clamp(normalizedValue(), 0.0f, 1.0f);
  const bool leftwards = RunsLeftwards();
  RectF fill = track;
  fill.w = track.w * t;
  if (leftwards) fill.x = track.x + track.w - fill.w;
  if (fill.w > 1) Painter::RoundedRect(ctx.renderer, fill, trackH / 2, accent.Faded(a));
  glm::vec2 c{track.x + track.w * (leftwards ? 1.0f - t : t), r.y + r.h / 2};
  float knob = r.h * 0.42f;
  Painter::Shadow(ctx.renderer, {c.x - knob, c.y - knob + 2 * k, 2 * knob, 2 * knob}, knob, 5 * k, st.shadow.Faded(a));
  Painter::Circle(ctx.renderer, c, knob, Color::Hex(0xFFFFFF).Faded(a));
  Painter::Circle(ctx.renderer, c, knob * 0.42f, accent.Faded(a));
}

std::string Slider::Describe() const {
  char buf[48];
  std::snprintf(buf, sizeof buf, "value=%g", static_cast<double>(value_));
  return buf;
}

}  // namespace engine::ui
