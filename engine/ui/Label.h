// Text in a rectangle. The text is a term of the current language when `term` is set,
// else `text`. Left and right alignment swap when the language is written right to
// left (mirrorInRtl); lines holding Arabic are shaped before drawing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

class Label : public Widget {
 public:
  std::string text;
  std::string term;               // localization key; wins over `text`
  std::optional<Color> color;     // default: the style's text colour
  float fontSize = 0;             // canvas units; 0: the style's body size
  FontWeight weight = FontWeight::Regular;
  HAlign halign = HAlign::Left;
  VAlign valign = VAlign::Middle;
  bool wrap = false;
  bool mirrorInRtl = true;
  bool shadow = false;            // a soft dark copy below the text

  void SetText(std::string t) {
    text = std::move(t);
    term.clear();
  }
  void SetTerm(std::string key) { term = std::move(key); }

  // The text as the player reads it (current language, logical order).
  std::string DisplayText() const;
  HAlign EffectiveAlign() const;
  float EffectiveFontSize() const { return fontSize > 0 ? fontSize : style().bodySize; }
  // Width of the text on one line, canvas units.
  float PreferredWidth() const;

  void Draw(DrawContext& ctx) override;
  std::string Describe() const override;

 private:
  struct Cache {
    std::string text;
    int px = 0;
    float width = 0;
    std::vector<TextLine> lines;
  } cache_;
};

}  // namespace engine::ui
