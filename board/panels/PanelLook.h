// Small layout helpers shared by the game screens' templates.
#pragma once

#include <string>

#include "engine/ui/Build.h"

namespace panellook {

// Spans the parent's width less `margin` on each side, `height` tall, `top` from its top.
inline engine::ui::Widget& Row(engine::ui::Widget& w, float top, float height, float margin) {
  w.anchorMin = {0.0f, 0.0f};
  w.anchorMax = {1.0f, 0.0f};
  w.pivot = {0.5f, 0.0f};
  w.sizeDelta = {-2.0f * margin, height};
  w.SetAnchoredPosition({0.0f, top});
  return w;
}

// The same from the parent's bottom edge (`bottom` is the gap below).
inline engine::ui::Widget& RowFromBottom(engine::ui::Widget& w, float bottom, float height, float margin) {
  w.anchorMin = {0.0f, 1.0f};
  w.anchorMax = {1.0f, 1.0f};
  w.pivot = {0.5f, 1.0f};
  w.sizeDelta = {-2.0f * margin, height};
  w.SetAnchoredPosition({0.0f, -bottom});
  return w;
}

// A card: a raised rounded panel with a soft shadow.
inline engine::ui::Panel& Card(engine::Object& parent, const std::string& name) {
  engine::ui::Panel& card = engine::ui::MakePanel(parent, name, engine::ui::StyleColor::SurfaceRaised);
  card.shadowBlur = 14;
  card.cornerRadius = 20;
  return card;
}

// A round badge with an icon, for alerts.
inline engine::ui::Panel& Badge(engine::Object& parent, const std::string& name, const std::string& icon,
                                engine::ui::StyleColor role, float size) {
  engine::ui::Panel& badge = engine::ui::MakePanel(parent, name, role);
  badge.cornerRadius = size / 2;
  badge.shadowBlur = 8;
  badge.raycastTarget = false;
  engine::ui::Image& image = engine::ui::MakeImage(badge.object(), "Icon", icon);
  image.Place({0.5f, 0.5f}, {0, 0}, {size * 0.62f, size * 0.62f});
  return badge;
}

}  // namespace panellook
