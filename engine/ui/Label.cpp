/*
 * Shows a term or plain text inside the widget's rectangle. Drawing resolves the string, lays it
 * out at the final pixel size, places the block of lines vertically and then each line
 * horizontally. The laid-out lines are kept between draws. PreferredWidth uses the same font size
 * in pixels, so layout code can reserve a width that fits what Draw paints.
 */
#include "engine/ui/Label.h"

#include <cmath>

#include "engine/i18n/Localization.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

std::string Label::DisplayText() const {
  if (term.empty()) return text;
  const Localization* loc = localization();
  // Without a localization the key itself is shown.
  return loc ? loc->Get(term) : term;
}

HAlign Label::EffectiveAlign() const {
  const Canvas* c = canvas();
  if (!mirrorInRtl || !c || !c->IsRightToLeft() || halign == HAlign::Center) return halign;
  return halign == HAlign::Left ? HAlign::Right : HAlign::Left;
}

float Label::PreferredWidth() const {
  // Measured at the pixel size it is drawn at: glyphs do not scale exactly, and a width
  // measured unscaled can be too small for the drawn text, which then wraps.
  const Canvas* c = canvas();
  float k = c ? c->scaleFactor() * layoutScale().y : 1.0f;
  int px = static_cast<int>(std::lround(EffectiveFontSize() * k));
  // Too small to be drawn, or a scale that cannot be divided by: measure at the unscaled size
  // instead.
  if (k <= 0 || px < 4) {
    k = 1.0f;
    px = static_cast<int>(std::lround(EffectiveFontSize()));
  }
  FontSpec spec{style().fontFamily, weight, px};
  float w = 0;
  // A width of 0 turns wrapping off; the widest line counts when the text has several.
  for (const TextLine& l : Text::Layout(spec, DisplayText(), 0)) w = std::max(w, l.width);
  // Back to canvas units: at k = 1.5 a size of 20 is measured at 30 pixels, and 150 pixels of text
  // return 100.
  return w / k;
}

void Label::Draw(DrawContext& ctx) {
  std::string shown = DisplayText();
  if (shown.empty()) return;
  float k = ctx.canvas.scaleFactor() * layoutScale().y;
  int px = static_cast<int>(std::lround(EffectiveFontSize() * k));
  if (px < 4) return;
  RectF r = ScreenRect();
  FontSpec spec{style().fontFamily, weight, px};
  float maxWidth = wrap ? r.w : 0;
  if (cache_.text != shown || cache_.px != px || cache_.width != maxWidth) {
    cache_ = {shown, px, maxWidth, Text::Layout(spec, shown, maxWidth)};
  }
  float lineH = Text::LineHeight(spec);
  float total = lineH * static_cast<float>(cache_.lines.size());
  float y = r.y;
  // Two lines of 30 in a height of 100 start 20 down. A block taller than the rectangle gives a
  // negative offset and spills over evenly above and below.
  if (valign == VAlign::Middle) y = r.y + (r.h - total) / 2;
  if (valign == VAlign::Bottom) y = r.y + r.h - total;
  Color c = (color ? *color : style().text).Faded(ctx.alpha);
  HAlign align = EffectiveAlign();
  for (const TextLine& line : cache_.lines) {
    auto tex = Text::LineTexture(ctx.renderer, spec, line.text);
    if (tex) {
      float w = static_cast<float>(tex->size().x), h = static_cast<float>(tex->size().y);
      float x = r.x;
      if (align == HAlign::Center) x = r.x + (r.w - w) / 2;
      if (align == HAlign::Right) x = r.x + r.w - w;
      RectF dst{std::round(x), std::round(y), w, h};
      if (shadow) {
        RectF s = dst;
        // The drop grows with the text, 2 pixels at size 28, and is never less than 1. Its alpha
        // follows the text's, so both fade together.
        s.y += std::max(1.0f, px / 14.0f);
        ctx.renderer.DrawTexture(*tex, s, Color{0, 0, 0, static_cast<std::uint8_t>(c.a * 0.45f)});
      }
      ctx.renderer.DrawTexture(*tex, dst, c);
    }
    // Advances even when a line has no texture, so such a line keeps its height.
    y += lineH;
  }
}

std::string Label::Describe() const { return "text=\"" + DisplayText() + "\""; }

}  // namespace engine::ui
