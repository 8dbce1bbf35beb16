// Fonts and text: families found through fontconfig, fonts opened once per file and
// pixel size, lines broken at spaces to a width; each run of a line shaped by HarfBuzz
// (through SDL_ttf) in its direction, in a fallback font where the family lacks a letter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/Renderer.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::ui {

enum class FontWeight { Regular, Bold };

struct FontSpec {
  std::string family = "DejaVu Sans";
  FontWeight weight = FontWeight::Regular;
  int pixelSize = 30;
};

struct TextLine {
  std::string text;    // as drawn (right-to-left runs marked and ordered, see Arabic::Fix)
  float width = 0;     // pixels
};

class Text {
 public:
  // The font file fontconfig picks for a family and weight ("" when none).
  static std::string FindFontFile(const std::string& family, FontWeight weight);
  // The opened font, or null (no font file, or SDL_ttf cannot start).
  static TTF_Font* Font(const FontSpec& spec);
  static float LineHeight(const FontSpec& spec);
  static float Width(const FontSpec& spec, std::string_view utf8);

  // Splits at newlines and, when `maxWidth` > 0, at spaces so each line fits (a word
  // wider than the line stays whole). Lines holding Arabic are put in runs by Arabic::Fix.
  static std::vector<TextLine> Layout(const FontSpec& spec, std::string_view utf8, float maxWidth);

  // One line drawn white (tint it when drawing), cached on the renderer.
  static std::shared_ptr<Texture> LineTexture(Renderer& renderer, const FontSpec& spec, const std::string& line);
};

}  // namespace engine::ui
