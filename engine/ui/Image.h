// Image: a sprite of the sheet, tinted. Panel: a rounded rectangle with an optional
// outline and soft shadow (cards, backgrounds, bars).
#pragma once

#include <optional>
#include <string>

#include "engine/ui/Widget.h"

namespace engine::ui {

enum class StyleColor { Background, Surface, SurfaceRaised, Border, Accent, Danger, Secondary, Text, TextMuted };
Color Resolve(const Style& style, StyleColor which);

class Image : public Widget {
 public:
  std::string sprite;     // name in the sprite sheet
  std::string rtlSprite;  // drawn instead in a right-to-left language (arrows); empty: `sprite`
  Color color;         // tint
  // A tint from the style instead, for light glyphs that must follow the theme's text.
  std::optional<StyleColor> tintRole;
  bool preserveAspect = true;

  Color Tint() const { return tintRole ? Resolve(style(), *tintRole) : color; }
  // The sprite for the canvas's current reading direction.
  const std::string& DrawnSprite() const;

  void Draw(DrawContext& ctx) override;
  std::string Describe() const override { return "sprite=" + DrawnSprite(); }
  // Sizes the image to its sprite's natural size in its canvas's sheet; the size is kept
  // when the sprite declares none.
  void SetNativeSize();
};

class Panel : public Widget {
 public:
  Panel() { raycastTarget = true; }
  std::optional<Color> color;          // else `role` from the style
  StyleColor role = StyleColor::Surface;
  std::optional<float> cornerRadius;   // else the style's
  float outlineWidth = 0;
  std::optional<Color> outlineColor;   // else the style's border
  float shadowBlur = 0;                // 0: no shadow
  glm::vec2 shadowOffset{0.0f, 6.0f};

  Color FillColor() const { return color ? *color : Resolve(style(), role); }
  void Draw(DrawContext& ctx) override;
};

// Shared by widgets that draw a rounded body: fill, optional outline and shadow.
void DrawBody(DrawContext& ctx, const RectF& px, float radiusPx, Color fill, float outlinePx, Color outline,
              float shadowPx, glm::vec2 shadowOffsetPx, Color shadow);

}  // namespace engine::ui
