/*
 * Checks the easing curves by sampled values, by rules that hold for every curve, and by
 * converting names to curves and back. Two tests cast each integer from 0 up to kEaseCount to a
 * curve, so the enumerators have to be contiguous from zero. A curve added inside that range is
 * covered by those loops at once, while the value table and the mirror pairs are lists that need a
 * new entry by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Easing.h"

namespace {

using engine::Ease;
using engine::Evaluate;

struct Point {
  Ease ease;
  float t;
  float expected;
};

TEST(TweenEasing, KnownValues) {
  // The In and Out values follow from the formulas. InOutQuart at 0.75 is 1 - (2 * 0.25)^4 / 2 =
  // 0.96875, and InOutBounce at 0.25 is half of InBounce at 0.5, 0.234375 / 2 = 0.1171875. Back
  // and elastic leave the 0 to 1 range on purpose, so results must not be clamped.
  const Point points[] = {
      {Ease::Linear, 0.25f, 0.25f},
      {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},    {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},     {Ease::OutQuart, 0.5f, 0.9375f},   {Ease::InOutQuart, 0.75f, 0.96875f},
      {Ease::InQuint, 0.5f, 0.03125f},    {Ease::OutQuint, 0.5f, 0.96875f},  {Ease::InOutQuint, 0.25f, 0.015625f},
      {Ease::InSine, 0.5f, 0.2928932f},   {Ease::OutSine, 0.5f, 0.7071068f}, {Ease::InOutSine, 0.25f, 0.1464466f},
      {Ease::InExpo, 0.5f, 0.03125f},     {Ease::OutExpo, 0.5f, 0.96875f},   {Ease::InOutExpo, 0.25f, 0.015625f},
      {Ease::InCirc, 0.5f, 0.1339746f},   {Ease::OutCirc, 0.5f, 0.8660254f}, {Ease::InOutCirc, 0.25f, 0.0669873f},
      {Ease::InBack, 0.5f, -0.0876975f},  {Ease::OutBack, 0.5f, 1.0876975f}, {Ease::InOutBack, 0.25f, -0.0996818f},
      {Ease::InElastic, 0.5f, -0.015625f}, {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::InBounce, 0.5f, 0.234375f},  {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::OutBounce, 0.25f, 0.47265625f},
      {Ease::InOutBounce, 0.25f, 0.1171875f},
  };
  for (const auto& p : points) {
    EXPECT_NEAR(Evaluate(p.ease, p.t), p.expected, 1e-5f) << engine::EaseName(p.ease) << " at " << p.t;
  }
}

TEST(TweenEasing, EveryCurveStartsAtZeroEndsAtOneAndInOutMeetsInTheMiddle) {
  for (int i = 0; i < engine::kEaseCount; ++i) {
    const auto e = static_cast<Ease>(i);
    const auto name = engine::EaseName(e);
    // The ends must be exact, not merely near: a plain 2^(10(t - 1)) would still give about 0.001
    // at t = 0.
    EXPECT_FLOAT_EQ(Evaluate(e, 0.0f), 0.0f) << name;
    EXPECT_FLOAT_EQ(Evaluate(e, 1.0f), 1.0f) << name;
    EXPECT_FLOAT_EQ(Evaluate(e, -3.0f), 0.0f) << name;  // clamped
    EXPECT_FLOAT_EQ(Evaluate(e, 7.0f), 1.0f) << name;
    if (name.starts_with("easeInOut")) {
      EXPECT_NEAR(Evaluate(e, 0.5f), 0.5f, 1e-6f) << name;
    }
    // No curve jumps: neighbouring samples stay close (elastic swings the most).
    float prev = Evaluate(e, 0.0f);
    for (int k = 1; k <= 1000; ++k) {
      const float v = Evaluate(e, static_cast<float>(k) / 1000.0f);
      EXPECT_LT(std::fabs(v - prev), 0.06f) << name << " at " << k;
      prev = v;
    }
  }
}

TEST(TweenEasing, InAndOutMirrorEachOther) {
  const Ease pairs[][2] = {{Ease::InQuad, Ease::OutQuad},   {Ease::InCubic, Ease::OutCubic},
                           {Ease::InSine, Ease::OutSine},   {Ease::InExpo, Ease::OutExpo},
                           {Ease::InCirc, Ease::OutCirc},   {Ease::InBack, Ease::OutBack},
                           {Ease::InElastic, Ease::OutElastic}, {Ease::InBounce, Ease::OutBounce}};
  for (const auto& p : pairs) {
    for (float t : {0.1f, 0.3f, 0.6f, 0.9f}) {
      // For example InQuad(0.3) is 0.09 and OutQuad(0.7) is 0.91, so 1 - 0.91 gives the same 0.09.
      EXPECT_NEAR(Evaluate(p[0], t), 1.0f - Evaluate(p[1], 1.0f - t), 1e-5f) << engine::EaseName(p[0]) << " " << t;
    }
  }
}

TEST(TweenEasing, NamesRoundTrip) {
  for (int i = 0; i < engine::kEaseCount; ++i) {
    const auto e = static_cast<Ease>(i);
    // ParseEase returns an optional, so a name it does not know compares unequal here instead of
    // yielding some default curve.
    EXPECT_EQ(engine::ParseEase(engine::EaseName(e)), e);
  }
  EXPECT_EQ(engine::ParseEase("easeOutBounce"), Ease::OutBounce);
  EXPECT_FALSE(engine::ParseEase("bouncy").has_value());
}

}  // namespace
