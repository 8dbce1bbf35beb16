/*
 * Steps a tween manager by hand and records what it writes through the setters and when it runs
 * the completion callbacks. A tween is started with a target address, which later serves to query
 * or cancel it, and moves only when Update is called. The later tests call back into the manager
 * from inside its own step, so they fix the order of completion and the effect of starting or
 * cancelling tweens while others are being processed. A null setter is used where only completion
 * matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/tween/TweenManager.h"

namespace {

using engine::Ease;
using engine::TweenKind;
using engine::TweenManager;

class TweenManagerTest : public ::testing::Test {
 protected:
  // With the default step of 0.1 s, the number of frames reads as tenths of a second in the tests
  // below.
  void Step(int frames, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) tweens.Update(dt);
  }
  TweenManager tweens;
  int a = 0, b = 0;  // tween targets by address
  std::vector<std::string> log;
};

TEST_F(TweenManagerTest, ValueTweenRunsFromStartToEndThenCompletes) {
  float v = -1.0f;
  bool done = false;
  tweens.Value(&a, 10.0f, 20.0f, 1.0f, [&](float x) { v = x; }, {.onComplete = [&] { done = true; }});
  EXPECT_FLOAT_EQ(v, -1.0f);  // nothing written before the first step
  Step(5);
  // Half of the 1 s duration has passed and the default ease is linear: 10 + 0.5 * (20 - 10) = 15.
  EXPECT_NEAR(v, 15.0f, 1e-4f);
  EXPECT_TRUE(tweens.IsTweening(&a));
  Step(5);  // ten steps of 0.1 s end exactly at 1 s
  EXPECT_FLOAT_EQ(v, 20.0f);
  EXPECT_TRUE(done);
  EXPECT_FALSE(tweens.IsTweening(&a));
  EXPECT_FALSE(tweens.IsAnyTweening());
}

TEST_F(TweenManagerTest, DelayHoldsTheValueAndCountsAsTweening) {
  float v = 0.0f;
  tweens.Value(&a, 0.0f, 1.0f, 1.0f, [&](float x) { v = x; }, {.delay = 0.5f, .ease = Ease::InQuad});
  // 0.4 s is still inside the 0.5 s delay, so the setter has changed nothing, yet the target
  // already counts as busy.
  Step(4);
  EXPECT_FLOAT_EQ(v, 0.0f);
  EXPECT_TRUE(tweens.IsTweening(&a));
  Step(6);  // 0.5 s into the motion
  // InQuad halfway through is 0.5 * 0.5 = 0.25, which also shows that the delay is not counted as
  // part of the motion.
  EXPECT_NEAR(v, 0.25f, 1e-4f);
  Step(5);
  EXPECT_FLOAT_EQ(v, 1.0f);
  EXPECT_FALSE(tweens.IsAnyTweening());
}

TEST_F(TweenManagerTest, PositionAndScaleWriteVectorsAndCanBeQueriedByKind) {
  glm::vec3 pos{0}, scale{1};
  tweens.Position(&a, {0, 0, 0}, {2, 4, 6}, 1.0f, [&](const glm::vec3& p) { pos = p; });
  tweens.Scale(&a, {1, 1, 1}, {3, 3, 3}, 2.0f, [&](const glm::vec3& s) { scale = s; });
  Step(5);
  EXPECT_NEAR(pos.y, 2.0f, 1e-4f);
  // The scale runs for 2 s, so after 0.5 s it is a quarter of the way: 1 + 0.25 * 2 = 1.5.
  EXPECT_NEAR(scale.x, 1.5f, 1e-4f);
  Step(5);
  EXPECT_EQ(pos, glm::vec3(2, 4, 6));
  // Both tweens share one target, so only the query by kind can tell that the position has ended
  // while the scale still runs.
  EXPECT_FALSE(tweens.IsTweening(&a, TweenKind::Position));
  EXPECT_TRUE(tweens.IsTweening(&a, TweenKind::Scale));
  Step(10);
  EXPECT_EQ(scale, glm::vec3(3, 3, 3));
}

TEST_F(TweenManagerTest, PositionToReadsItsStartWhenTheDelayEnds) {
  glm::vec3 pos{5, 0, 0};
  tweens.PositionTo(&a, [&] { return pos; }, {0, 0, 0}, 1.0f, [&](const glm::vec3& p) { pos = p; },
                    {.delay = 0.2f});
  Step(1);
  pos = {10, 0, 0};  // moved by someone else during the delay
  Step(1);
  // The motion starts from 10, as read when the delay ran out, and is halfway to 0 after 0.5 s. A
  // start captured at creation would have been 5 and would give 2.5 here.
  Step(5);
  EXPECT_NEAR(pos.x, 5.0f, 1e-4f);
}

TEST_F(TweenManagerTest, TweensFinishingTogetherCompleteInStartOrder) {
  tweens.Value(&b, 0, 1, 0.3f, nullptr, {.onComplete = [&] { log.push_back("first"); }});
  tweens.Value(&a, 0, 1, 0.1f, nullptr, {.delay = 0.2f, .onComplete = [&] { log.push_back("second"); }});
  tweens.Value(&a, 0, 1, 0.2f, nullptr, {.onComplete = [&] { log.push_back("early"); }});
  tweens.Value(&b, 0, 1, 0.0f, nullptr, {.onComplete = [&] { log.push_back("instant"); }});
  Step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"instant"}));
  // "early" ends at 0.2 s. "first" (0.3 s) and "second" (0.2 s delay plus 0.1 s) both end at 0.3
  // s, in the same step, and there the order of creation decides, not the target or the length.
  Step(2);
  EXPECT_EQ(log, (std::vector<std::string>{"instant", "early", "first", "second"}));
}

TEST_F(TweenManagerTest, CancelByTargetStopsOnlyThatTargetWithoutCompleting) {
  float va = 0, vb = 0;
  tweens.Value(&a, 0, 1, 1.0f, [&](float x) { va = x; }, {.onComplete = [&] { log.push_back("a"); }});
  tweens.Value(&a, 0, 1, 1.0f, nullptr, {.onComplete = [&] { log.push_back("a2"); }});
  tweens.Value(&b, 0, 1, 1.0f, [&](float x) { vb = x; }, {.onComplete = [&] { log.push_back("b"); }});
  Step(3);
  // The result is the number of tweens removed. Both tweens on this target go, and a repeated call
  // further down finds none and returns 0.
  EXPECT_EQ(tweens.Cancel(&a), 2);
  EXPECT_FALSE(tweens.IsTweening(&a));
  EXPECT_TRUE(tweens.IsAnyTweening());
  const float frozen = va;
  // This takes the other target's tween to 1.3 s in all, well past its end, so its completion is
  // the only one logged.
  Step(10);
  EXPECT_FLOAT_EQ(va, frozen);
  EXPECT_FLOAT_EQ(vb, 1.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"b"}));
  EXPECT_EQ(tweens.Cancel(&a), 0);
}

TEST_F(TweenManagerTest, CancelWithCompleteRunsCallbacksInStartOrder) {
  tweens.Value(&a, 0, 1, 1.0f, nullptr, {.onComplete = [&] { log.push_back("one"); }});
  const auto id = tweens.Value(&b, 0, 1, 1.0f, nullptr, {.onComplete = [&] { log.push_back("other"); }});
  tweens.Value(&a, 0, 1, 1.0f, nullptr, {.onComplete = [&] { log.push_back("two"); }});
  // Completing on cancel runs the callbacks inside this call, without another Update, and skips
  // the tween on the other target that was started between the two.
  EXPECT_EQ(tweens.Cancel(&a, /*complete=*/true), 2);
  EXPECT_EQ(log, (std::vector<std::string>{"one", "two"}));
  EXPECT_TRUE(tweens.IsTweening(id));
  EXPECT_TRUE(tweens.Cancel(id));
  // An id that has already been cancelled is reported as false, so a caller may hold on to an old
  // id.
  EXPECT_FALSE(tweens.Cancel(id));
  EXPECT_FALSE(tweens.IsAnyTweening());
}

TEST_F(TweenManagerTest, CompletionCallbackCanChainANewTweenThatStartsNextStep) {
  float v = 0;
  tweens.Value(&a, 0, 1, 0.1f, nullptr, {.onComplete = [&] {
                 log.push_back("first done");
                 // The chained tween must keep the target busy at once.
                 tweens.Value(&a, 0, 1, 0.2f, [&](float x) { v = x; },
                              {.onComplete = [&] { log.push_back("second done"); }});
                 EXPECT_TRUE(tweens.IsTweening(&a));
               }});
  Step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first done"}));
  EXPECT_FLOAT_EQ(v, 0.0f);  // not stepped in the frame it was made
  EXPECT_TRUE(tweens.IsAnyTweening());
  Step(1);
  // The chained tween lasts 0.2 s and has had one step of 0.1 s. Had it also been stepped in the
  // frame that created it, it would be finished by now.
  EXPECT_NEAR(v, 0.5f, 1e-4f);
  Step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first done", "second done"}));
  EXPECT_FALSE(tweens.IsAnyTweening());
}

TEST_F(TweenManagerTest, CallbackCancellingALaterTweenInTheSameStepSilencesIt) {
  // Both tweens are due in this step. This one was started first, so its callback runs first and
  // must still be able to withdraw the other's completion.
  tweens.Value(&a, 0, 1, 0.1f, nullptr, {.onComplete = [&] {
                 log.push_back("a");
                 tweens.Cancel(&b);
               }});
  tweens.Value(&b, 0, 1, 0.1f, nullptr, {.onComplete = [&] { log.push_back("b"); }});
  Step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  EXPECT_FALSE(tweens.IsAnyTweening());
}

TEST_F(TweenManagerTest, SetterCancellingItsOwnTweenDoesNotComplete) {
  int writes = 0;
  // The setter removes the tween that is calling it. The manager has to notice this after the call
  // returns, and neither write again nor complete in the 18 steps that remain.
  tweens.Value(&a, 0, 1, 1.0f, [&](float) {
    if (++writes == 2) tweens.Cancel(&a);
  }, {.onComplete = [&] { log.push_back("done"); }});
  Step(20);
  EXPECT_EQ(writes, 2);
  EXPECT_TRUE(log.empty());
}

TEST_F(TweenManagerTest, CancelAllFromACallbackStopsEverythingIncludingNewOnes) {
  tweens.Value(&a, 0, 1, 0.1f, nullptr, {.onComplete = [&] {
                 // This tween is created during the step and cancelled before the step ends, so
                 // CancelAll has to reach new tweens as well as those already running.
                 tweens.Value(&b, 0, 1, 1.0f, nullptr);
                 tweens.CancelAll();
               }});
  tweens.Value(&b, 0, 1, 1.0f, nullptr);
  Step(1);
  EXPECT_FALSE(tweens.IsAnyTweening());
  EXPECT_EQ(tweens.Count(), 0);
}

TEST_F(TweenManagerTest, NegativeTimeAndNegativeDurationsAreHarmless) {
  float v = 0;
  // Negative duration and delay both act as zero, so the first update goes straight to the end
  // value.
  tweens.Value(&a, 0, 1, -2.0f, [&](float x) { v = x; }, {.delay = -1.0f});
  tweens.Update(-5.0f);  // counts as zero: the zero-length tween still ends on this step
  EXPECT_FLOAT_EQ(v, 1.0f);
  EXPECT_FALSE(tweens.IsAnyTweening());
}

TEST_F(TweenManagerTest, EasedValuesFollowTheCurve) {
  float v = 0;
  tweens.Value(&a, 0, 100, 1.0f, [&](float x) { v = x; }, {.ease = Ease::OutBounce});
  Step(5);
  // OutBounce at 0.5 is 0.765625, scaled here to the range 0 to 100.
  EXPECT_NEAR(v, 76.5625f, 1e-3f);
}

}  // namespace
