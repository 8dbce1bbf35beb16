// An 8-bit RGBA colour, written as "#RRGGBB" or "#RRGGBBAA" in data files.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Color {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;

  static constexpr Color Hex(std::uint32_t rgb, std::uint8_t alpha = 255) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb),
            alpha};
  }
  // "#RGB", "#RRGGBB" or "#RRGGBBAA" (the '#' may be left out); absent otherwise.
  static std::optional<Color> Parse(std::string_view text);
  std::string ToHex() const;  // "#RRGGBBAA"

  // Alpha multiplied by `k` (0..1).
  Color Faded(float k) const { return {r, g, b, Byte(a * k)}; }
  // RGB multiplied by `k` (>1 lightens, clamped).
  Color Shaded(float k) const { return {Byte(r * k), Byte(g * k), Byte(b * k), a}; }
  static Color Lerp(Color x, Color y, float t) {
    return {Byte(x.r + (y.r - x.r) * t), Byte(x.g + (y.g - x.g) * t), Byte(x.b + (y.b - x.b) * t),
            Byte(x.a + (y.a - x.a) * t)};
  }
  Color Times(Color o) const {
    return {static_cast<std::uint8_t>(r * o.r / 255), static_cast<std::uint8_t>(g * o.g / 255),
            static_cast<std::uint8_t>(b * o.b / 255), static_cast<std::uint8_t>(a * o.a / 255)};
  }

  friend bool operator==(const Color&, const Color&) = default;

 private:
  static constexpr std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
  }
};

}  // namespace engine
