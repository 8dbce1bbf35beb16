/*
 * Applies the theme's style once on enabling, because the subscription only reports later changes,
 * and again after each change. The manager must be set up and the canvas present before this
 * component is enabled, or UpdateBinding throws.
 */
#include "theme/ThemeCanvasStyle.h"

#include <stdexcept>

#include "app/events/UIEvents.h"
#include "engine/ui/Canvas.h"
#include "theme/ThemeManager.h"

void ThemeCanvasStyle::OnEnable() {
  UIEvents::Themes::ThemeChanged().Subscribe(this, &ThemeCanvasStyle::UpdateBinding);
  UpdateBinding();
}

void ThemeCanvasStyle::OnDisable() {
  UIEvents::Themes::ThemeChanged().Unsubscribe(this, &ThemeCanvasStyle::UpdateBinding);
}

void ThemeCanvasStyle::UpdateBinding() {
  ThemeManager* themes = ThemeManager::Current();
  auto* canvas = object().GetComponent<engine::ui::Canvas>();
  if (!themes || !canvas) throw std::logic_error("ThemeCanvasStyle needs a theme manager and a canvas");
  canvas->SetStyle(themes->currentTheme().style);
}
