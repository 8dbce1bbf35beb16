/*
 * Maps normalised time to eased progress and translates between curves and their text names.
 * Evaluate clamps the time and settles both end points itself, then leaves the interior to Eval,
 * which uses Power and OutBounce for the families they cover. EaseName and ParseEase share one
 * table indexed by the enum's value. Nothing here keeps state between calls.
 */
#include "engine/tween/Easing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBack = 1.70158;          // ~10 % overshoot
// Each half of the in-out curve is drawn at half height, which would cut the overshoot to about 5
// %; the larger constant restores about 10 %.
constexpr double kBackInOut = kBack * 1.525;

// Four parabolas of equal steepness, each shifted to its own low point. Because n is d squared,
// they meet at exactly 1 when t is 1/d, 2/d and 2.5/d, and the last one ends at 1. The dips
// between reach 0.75, 0.9375 and 0.984375.
double OutBounce(double t) {
  constexpr double n = 7.5625;
  constexpr double d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

// In-curve of the polynomial family, mirrored for Out and joined for InOut.
double Power(double t, int p, int mode) {
  switch (mode) {
    case 0: return std::pow(t, p);
    case 1: return 1 - std::pow(1 - t, p);
    // The factor 2^(p-1) joins the halves at 0.5: with p = 2 and t = 0.5 the first gives 2 * 0.25,
    // the second 1 - 1/2.
    default: return t < 0.5 ? std::pow(2, p - 1) * std::pow(t, p) : 1 - std::pow(-2 * t + 2, p) / 2;
  }
}

// Expects t within 0 to 1, which Evaluate ensures; outside it the circular curves would take the
// root of a negative number.
double Eval(Ease e, double t) {
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return Power(t, 2, 0);
    case Ease::OutQuad: return Power(t, 2, 1);
    case Ease::InOutQuad: return Power(t, 2, 2);
    case Ease::InCubic: return Power(t, 3, 0);
    case Ease::OutCubic: return Power(t, 3, 1);
    case Ease::InOutCubic: return Power(t, 3, 2);
    case Ease::InQuart: return Power(t, 4, 0);
    case Ease::OutQuart: return Power(t, 4, 1);
    case Ease::InOutQuart: return Power(t, 4, 2);
    case Ease::InQuint: return Power(t, 5, 0);
    case Ease::OutQuint: return Power(t, 5, 1);
    case Ease::InOutQuint: return Power(t, 5, 2);
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    // The power alone gives 2^-10, about 0.001, at t = 0, so the start is pinned to 0.
    case Ease::InExpo: return t <= 0 ? 0 : std::pow(2, 10 * t - 10);
    case Ease::OutExpo: return t >= 1 ? 1 : 1 - std::pow(2, -10 * t);
    case Ease::InOutExpo:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
    case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: return 1 + (kBack + 1) * std::pow(t - 1, 3) + kBack * std::pow(t - 1, 2);
    case Ease::InOutBack:
      return t < 0.5 ? (std::pow(2 * t, 2) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                     : (std::pow(2 * t - 2, 2) * ((kBackInOut + 1) * (2 * t - 2) + kBackInOut) + 2) / 2;
    case Ease::InElastic: {
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      // One wave lasts 3/10 of the time. At t = 1 the angle is -0.75 * c, a quarter turn back, so
      // the sine is -1 and the curve lands on 1.
      constexpr double c = 2 * kPi / 3;
      return -std::pow(2, 10 * t - 10) * std::sin((10 * t - 10.75) * c);
    }
    case Ease::OutElastic: {
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      constexpr double c = 2 * kPi / 3;
      return std::pow(2, -10 * t) * std::sin((10 * t - 0.75) * c) + 1;
    }
    case Ease::InOutElastic: {
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      // At t = 0.5 the angle is -1.125 * c, again a quarter turn back, so both halves give 0.5
      // there.
      constexpr double c = 2 * kPi / 4.5;
      return t < 0.5 ? -(std::pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * c)) / 2
                     : (std::pow(2, -20 * t + 10) * std::sin((20 * t - 11.125) * c)) / 2 + 1;
    }
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // Reached only by a value outside the enum, which then moves linearly.
  return t;
}

// Must follow the order of Ease. A missing entry would still compile, shifting the later names and
// leaving an empty one at the end.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "linear",
    "easeInQuad", "easeOutQuad", "easeInOutQuad",
    "easeInCubic", "easeOutCubic", "easeInOutCubic",
    "easeInQuart", "easeOutQuart", "easeInOutQuart",
    "easeInQuint", "easeOutQuint", "easeInOutQuint",
    "easeInSine", "easeOutSine", "easeInOutSine",
    "easeInExpo", "easeOutExpo", "easeInOutExpo",
    "easeInCirc", "easeOutCirc", "easeInOutCirc",
    "easeInBack", "easeOutBack", "easeInOutBack",
    "easeInElastic", "easeOutElastic", "easeInOutElastic",
    "easeInBounce", "easeOutBounce", "easeInOutBounce",
};

}  // namespace

float Evaluate(Ease ease, float t) {
  const double c = std::clamp(static_cast<double>(t), 0.0, 1.0);
  // The end points are exact whatever rounding the curve does.
  if (c <= 0) return 0.0f;
  if (c >= 1) return 1.0f;
  return static_cast<float>(Eval(ease, c));
}

std::string_view EaseName(Ease ease) {
  const int i = static_cast<int>(ease);
  return i >= 0 && i < kEaseCount ? kNames[static_cast<size_t>(i)] : std::string_view("linear");
}

// The match is exact, including case. An unknown name gives nullopt, so the caller can tell it
// from a real "linear".
std::optional<Ease> ParseEase(std::string_view name) {
  for (int i = 0; i < kEaseCount; ++i) {
    if (kNames[static_cast<size_t>(i)] == name) return static_cast<Ease>(i);
  }
  return std::nullopt;
}

}  // namespace engine
