/*
 * Plays a reusable tween forward and backward between two fixed values and checks the value handed
 * to its setter, the enabled flag and the finish callback. Unlike a tween that is started once and
 * forgotten, this one keeps its position and direction between plays, so each test depends on the
 * order of its Play, Step and reset calls. With a duration of 1 s and steps of 0.1 s, every step
 * of the fade moves alpha by 0.1.
 */
#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include "engine/tween/UITween.h"

namespace {

using engine::UIAlphaTween;
using engine::UITween;

class UITweenTest : public ::testing::Test {
 protected:
  UITweenTest() : fade(0.0f, 1.0f, [this](const float& a) { alpha = a; }) { fade.duration = 1.0f; }
  void Step(int frames, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) fade.Step(dt);
  }
  // Lies outside the 0 to 1 range of the fade, so a test can tell that the setter has not been
  // called yet.
  float alpha = -1.0f;
  int finished = 0;
  UIAlphaTween fade;
};

TEST_F(UITweenTest, StartsDisabledAndStillUntilPlayed) {
  EXPECT_FALSE(fade.enabled());
  Step(5);
  EXPECT_FLOAT_EQ(alpha, -1.0f);
}

TEST_F(UITweenTest, ForwardPlaysToTheEndDisablesAndFinishesOnce) {
  fade.onFinished = [&] { ++finished; };
  fade.PlayForward();
  Step(5);
  EXPECT_NEAR(alpha, 0.5f, 1e-4f);
  Step(5);
  EXPECT_FLOAT_EQ(alpha, 1.0f);
  EXPECT_FALSE(fade.enabled());
  EXPECT_EQ(finished, 1);
  Step(5);
  EXPECT_EQ(finished, 1);
}

TEST_F(UITweenTest, ReverseMidwayTurnsBackFromTheCurrentValue) {
  fade.PlayForward();
  Step(3);
  fade.PlayReverse();
  Step(1);
  // Turning back continues from 0.3, so one step gives 0.2; a restart from the far end would give
  // 0.9.
  EXPECT_NEAR(alpha, 0.2f, 1e-4f);
  EXPECT_FALSE(fade.IsForward());
  Step(2);
  EXPECT_FLOAT_EQ(alpha, 0.0f);
  EXPECT_FALSE(fade.enabled());
}

TEST_F(UITweenTest, RewindGoesToTheStartOfTheCurrentDirection) {
  fade.PlayForward();
  Step(4);
  fade.ResetToBeginning();
  EXPECT_FLOAT_EQ(alpha, 0.0f);
  EXPECT_FALSE(fade.enabled());
  fade.PlayReverse();
  Step(2);  // already at the start going backwards: it ends at once
  EXPECT_FLOAT_EQ(alpha, 0.0f);
  // Goes to the "to" value even though the direction is now reversed, whereas ResetToBeginning
  // depends on the direction.
  fade.JumpToEnd();
  EXPECT_FLOAT_EQ(alpha, 1.0f);
  fade.ResetToBeginning();  // reversed: its beginning is the "to" end
  EXPECT_FLOAT_EQ(alpha, 1.0f);
}

TEST_F(UITweenTest, EachPlayWaitsItsDelayFirst) {
  fade.delay = 0.3f;
  fade.PlayForward();
  Step(3);
  EXPECT_FLOAT_EQ(alpha, -1.0f);
  EXPECT_TRUE(fade.IsWaiting());
  Step(1);
  EXPECT_NEAR(alpha, 0.1f, 1e-4f);
  Step(9);
  fade.PlayReverse();
  Step(3);
  EXPECT_FLOAT_EQ(alpha, 1.0f);  // the reverse also waits
  Step(2);
  EXPECT_NEAR(alpha, 0.8f, 1e-4f);
}

TEST_F(UITweenTest, DisablingHoldsTheValueAndEnablingResumes) {
  fade.PlayForward();
  Step(2);
  fade.SetEnabled(false);
  Step(5);
  EXPECT_NEAR(alpha, 0.2f, 1e-4f);
  fade.SetEnabled(true);
  Step(1);
  EXPECT_NEAR(alpha, 0.3f, 1e-4f);
}

TEST_F(UITweenTest, FinishedCallbackMayReplaceItselfAndReplay) {
  // Fade out, swap something, fade back in: the second finish must not start a third round.
  int rounds = 0;
  fade.onFinished = [&] {
    ++rounds;
    // The assignment replaces the callback while it is running, and the next line still uses what
    // it captured. The running closure therefore has to outlive its own replacement.
    fade.onFinished = [&] { ++rounds; };
    fade.PlayReverse();
  };
  fade.PlayForward();
  Step(10);
  EXPECT_EQ(rounds, 1);
  EXPECT_TRUE(fade.enabled());
  Step(10);
  EXPECT_EQ(rounds, 2);
  EXPECT_FALSE(fade.enabled());
  EXPECT_FLOAT_EQ(alpha, 0.0f);
}

TEST_F(UITweenTest, PingPongAndLoopKeepRunning) {
  fade.style = UITween::Style::PingPong;
  fade.PlayForward();
  Step(13);
  // 1.3 s of travel goes up to 1 and 0.3 back down, leaving 0.7.
  EXPECT_NEAR(alpha, 0.7f, 1e-4f);
  EXPECT_FALSE(fade.IsForward());
  EXPECT_TRUE(fade.enabled());
  fade.style = UITween::Style::Loop;
  // The ping-pong part stopped at 0.7 going backward, so both position and direction are set
  // again. 1.4 s of looping then wraps once and ends at 0.4.
  fade.SetFactor(0.0f);
  fade.PlayForward();
  Step(14);
  EXPECT_NEAR(alpha, 0.4f, 1e-4f);
  EXPECT_TRUE(fade.enabled());
}

TEST(UITweenVector, PositionAndScaleInterpolateEachAxisWithTheEase) {
  glm::vec3 pos{0};
  engine::UIPositionTween move({0, 0, 0}, {100, -50, 0}, [&](const glm::vec3& p) { pos = p; });
  move.duration = 0.5f;
  move.ease = engine::Ease::InQuad;
  move.PlayForward();
  move.Step(0.25f);
  // Halfway in time, InQuad gives 0.25, a quarter of each axis: 25 and -12.5.
  EXPECT_NEAR(pos.x, 25.0f, 1e-3f);
  EXPECT_NEAR(pos.y, -12.5f, 1e-3f);
  move.Step(0.25f);
  EXPECT_EQ(pos, glm::vec3(100, -50, 0));
  EXPECT_EQ(move.Value(), pos);
}

}  // namespace
