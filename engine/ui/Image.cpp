/*
 * Draws sprites and rounded panels in screen pixels. An Image chooses its sprite by reading
 * direction, asks the canvas's sheet for a texture at the exact size needed and tints it; a Panel
 * scales its measures from canvas units and leaves the painting to DrawBody. Colours left to the
 * style go through Resolve, and the context's alpha fades everything drawn.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/Painter.h"
#include "engine/ui/Sprites.h"

namespace engine::ui {

Color Resolve(const Style& s, StyleColor which) {
  switch (which) {
    case StyleColor::Background: return s.background;
    case StyleColor::Surface: return s.surface;
    case StyleColor::SurfaceRaised: return s.surfaceRaised;
    case StyleColor::Border: return s.border;
    case StyleColor::Accent: return s.accent;
    case StyleColor::Danger: return s.danger;
    case StyleColor::Secondary: return s.secondary;
    case StyleColor::Text: return s.text;
    case StyleColor::TextMuted: return s.textMuted;
  }
  // Reached only by a value outside the enum.
  return s.surface;
}

const std::string& Image::DrawnSprite() const {
  const Canvas* c = canvas();
  return !rtlSprite.empty() && c && c->IsRightToLeft() ? rtlSprite : sprite;
}

void Image::Draw(DrawContext& ctx) {
  const std::string& sprite = DrawnSprite();
  if (sprite.empty()) return;
  RectF r = ScreenRect();
  // Keeps the largest centred square: a 200x100 rectangle at x = 0 becomes 100x100 at x = 50.
  if (preserveAspect) {
    float side = std::min(r.w, r.h);
    r = {r.x + (r.w - side) / 2, r.y + (r.h - side) / 2, side, side};
  }
  // Rounded once and used for both the texture request and the destination, so the two sizes
  // agree.
  glm::ivec2 size{static_cast<int>(std::lround(r.w)), static_cast<int>(std::lround(r.h))};
  auto tex = ctx.canvas.spriteSheet().Get(ctx.renderer, sprite, size);
  if (!tex) return;
  Painter::Image(ctx.renderer, *tex, {std::round(r.x), std::round(r.y), static_cast<float>(size.x), static_cast<float>(size.y)},
                 Tint().Faded(ctx.alpha));
}

void Image::SetNativeSize() {
  // An image that is not on a canvas measures by the default sheet. The size comes from `sprite`,
  // even where `rtlSprite` is drawn.
  const SpriteSheet& sheet = canvas() ? canvas()->spriteSheet() : SpriteSheet::Default();
  if (auto size = sheet.NaturalSize(sprite)) sizeDelta = *size;
}

void DrawBody(DrawContext& ctx, const RectF& px, float radius, Color fill, float outline, Color outlineColor,
              float shadow, glm::vec2 shadowOffset, Color shadowColor) {
  // The shadow goes first so that the fill covers its middle; the outline goes last, over the
  // fill's edge.
  if (shadow > 0) {
    RectF s{px.x + shadowOffset.x, px.y + shadowOffset.y, px.w, px.h};
    Painter::Shadow(ctx.renderer, s, radius, shadow, shadowColor.Faded(ctx.alpha));
  }
  Painter::RoundedRect(ctx.renderer, px, radius, fill.Faded(ctx.alpha));
  if (outline > 0) Painter::RoundedOutline(ctx.renderer, px, radius, outline, outlineColor.Faded(ctx.alpha));
}

void Panel::Draw(DrawContext& ctx) {
  // With a scale factor of 2 and a layout scale of 1, a corner radius of 12 becomes 24 pixels. A
  // radius set to 0 still counts as set and gives square corners.
  float k = ctx.canvas.scaleFactor() * layoutScale().y;
  float radius = (cornerRadius ? *cornerRadius : style().cornerRadius) * k;
  DrawBody(ctx, ScreenRect(), radius, FillColor(), outlineWidth * k, outlineColor ? *outlineColor : style().border,
           shadowBlur * k, shadowOffset * k, style().shadow);
}

}  // namespace engine::ui
