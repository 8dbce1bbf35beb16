/*
 * Wheel and drag input ends in SetOffset, which clamps to MaxOffset; ArrangeChildren turns the
 * offset into the content's position, and DrawOver turns it into a scroll bar. Offsets are in
 * canvas units, while the bar is drawn in scaled screen units.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cstdio>

#include "engine/ui/Canvas.h"
#include "engine/ui/Painter.h"

namespace engine::ui {

Widget* ScrollView::content() const {
  for (std::size_t i = 0; i < object().childCount(); ++i)
    if (Widget* w = WidgetOf(object().child(i))) return w;
  return nullptr;
}

glm::vec2 ScrollView::MaxOffset() const {
  Widget* c = content();
  if (!c) return {0, 0};
  glm::vec2 view = localSize();
  // The content's own size: its anchored span within this view plus sizeDelta.
  glm::vec2 size = (c->anchorMax - c->anchorMin) * view + c->sizeDelta;
  return {horizontal ? std::max(0.0f, size.x - view.x) : 0.0f, vertical ? std::max(0.0f, size.y - view.y) : 0.0f};
}

void ScrollView::SetOffset(glm::vec2 o) { offset_ = glm::clamp(o, glm::vec2(0.0f), MaxOffset()); }

void ScrollView::ArrangeChildren() {
  Widget* c = content();
  if (!c) return;
  // The content hangs from the top (and start) edge and moves against the offset.
  c->ArrangeChildren();
  // With both vertical anchors at the top, the span term in MaxOffset is zero and the content's
  // height is its sizeDelta.y alone.
  c->anchorMin.y = c->anchorMax.y = 0.0f;
  c->pivot.y = 0.0f;
  // Clamped again because the view or the content may have changed size since the offset was set.
  offset_ = glm::clamp(offset_, glm::vec2(0.0f), MaxOffset());
  c->SetAnchoredPosition({horizontal ? -offset_.x : c->anchoredPosition().x, -offset_.y});
}

void ScrollView::DrawOver(DrawContext& ctx) {
  glm::vec2 max = MaxOffset();
  if (max.y <= 0) return;
  float k = ctx.canvas.scaleFactor() * layoutScale().y;
  RectF r = ScreenRect();
  float viewH = r.h, contentH = r.h + max.y * k;
  // At k = 1, a view of 400 over content of 1000 gives a bar of 160; very long content stops at
  // 40.
  float barH = std::max(40 * k, viewH * viewH / contentH);
  float y = r.y + (viewH - barH) * (offset_.y / max.y);
  bool rtl = ctx.canvas.IsRightToLeft();
  RectF bar{rtl ? r.x + 4 * k : r.x + r.w - 10 * k, y, 6 * k, barH};
  Painter::RoundedRect(ctx.renderer, bar, 3 * k, style().textMuted.Faded(ctx.alpha * 0.6f));
}

std::string ScrollView::Describe() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "offset=%g,%g", static_cast<double>(offset_.x), static_cast<double>(offset_.y));
  return buf;
}

}  // namespace engine::ui
