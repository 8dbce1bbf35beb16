// The look every widget reads when it has no colour of its own: colours, font family,
// text sizes, corner radius. A canvas holds one; themes fill it and hand it over with
// Canvas::SetStyle, and widgets pick up the change on the next frame.
#pragma once

#include <string>

#include "engine/render/Color.h"

namespace engine::ui {

struct Style {
  Color background = Color::Hex(0x1E2430);
  Color surface = Color::Hex(0x28303E);        // panels
  Color surfaceRaised = Color::Hex(0x323B4B);   // cards, rows, inputs
  Color border = Color::Hex(0x434E61);
  Color text = Color::Hex(0xF1F4F8);
  Color textMuted = Color::Hex(0xA3AEC2);
  Color textOnAccent = Color::Hex(0xFFFFFF);
  Color accent = Color::Hex(0x1FB5A8);         // action buttons, selection, fills
  Color danger = Color::Hex(0xE5645A);         // destructive buttons
  Color secondary = Color::Hex(0x3D4759);      // neutral buttons
  Color disabled = Color::Hex(0x4A5262);
  Color disabledText = Color::Hex(0x8A93A3);
  Color shadow = Color::Hex(0x000000, 110);
  Color focus = Color::Hex(0x5FD9CE);

  std::string fontFamily = "DejaVu Sans";
  float titleSize = 52;
  float headingSize = 38;
  float bodySize = 30;
  float smallSize = 24;
  float cornerRadius = 18;

  // Hover lightens, press darkens a state colour by these factors.
  float hoverShade = 1.12f;
  float pressedShade = 0.82f;
};

}  // namespace engine::ui
