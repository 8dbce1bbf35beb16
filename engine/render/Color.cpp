/*
 * Converts colours between hex text and four bytes; Parse takes 3, 6 or 8 digits, and alpha stays
 * 255 unless all eight are given.
 */
#include "engine/render/Color.h"

#include <cstdio>

namespace engine {
namespace {

// -1 marks a character that is no hex digit, on which Parse gives up.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Color> Color::Parse(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  std::uint8_t bytes[4] = {0, 0, 0, 255};
  if (text.size() == 3) {
    for (int i = 0; i < 3; ++i) {
      int d = HexDigit(text[i]);
      if (d < 0) return std::nullopt;
      // Doubles the digit: 8 * 17 = 136 = 0x88, and F reaches the full 255.
      bytes[i] = static_cast<std::uint8_t>(d * 17);
    }
  } else if (text.size() == 6 || text.size() == 8) {
    for (std::size_t i = 0; i < text.size() / 2; ++i) {
      int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
  } else {
    return std::nullopt;
  }
  return Color{bytes[0], bytes[1], bytes[2], bytes[3]};
}

std::string Color::ToHex() const {
  // Room for '#', eight digits and the terminating zero.
  char buf[10];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", r, g, b, a);
  return buf;
}

}  // namespace engine
