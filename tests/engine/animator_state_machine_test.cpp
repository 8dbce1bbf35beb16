/*
 * Feeds an animator state machine fixed time steps and checks its current state, the time spent
 * there and the triggers still set. PieceController builds the shared definition; the AnimatorTest
 * fixture runs an Animator on it and logs state changes as "from>to". Tests set parameters first
 * and then step, because a parameter takes effect in the next Update. Some tests build smaller
 * controllers for looping clips, instant cycles and a clip end with no transition.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"

namespace {

using engine::AnimationClip;
using engine::Animator;
using engine::AnimatorController;
using Kind = AnimatorController::Condition::Kind;

// A piece-like machine: hidden until alive, spawn, idle, pre-jump on "jump",
// promotion on "promote", death when no longer alive.
std::shared_ptr<AnimatorController> PieceController() {
  auto c = std::make_shared<AnimatorController>();
  c->AddBool("alive");
  c->AddBool("king");
  c->AddTrigger("jump");
  c->AddTrigger("promote");
  c->AddTrigger("die");
  c->AddClip({"CubeSpwn", 0.4f, false});
  c->AddClip({"CubePrejump", 0.2f, false});
  c->AddClip({"CubePromotion", 0.6f, false});
  c->AddClip({"CubeDeath", 0.5f, false});
  c->AddClip({"Idle", 1.0f, true});
  // No entry state is named; a new Animator is expected to start in Hidden, the first state added.
  c->AddState("Hidden");
  c->AddState("Spawn", "CubeSpwn");
  c->AddState("Idle", "Idle");
  c->AddState("Prejump", "CubePrejump");
  c->AddState("Promotion", "CubePromotion");
  c->AddState("Death", "CubeDeath");
  // Source, target, conditions, then whether to wait for the clip to end. Hidden has no clip and
  // leaves as soon as alive is true.
  c->AddTransition({"Hidden", "Spawn", {{Kind::IsTrue, "alive"}}, false});
  c->AddTransition({"Spawn", "Idle", {}, true});
  c->AddTransition({"Idle", "Prejump", {{Kind::Trigger, "jump"}}, false});
  c->AddTransition({"Prejump", "Idle", {}, true});
  c->AddTransition({"Idle", "Promotion", {{Kind::Trigger, "promote"}, {Kind::IsTrue, "king"}}, false});
  c->AddTransition({"Promotion", "Idle", {}, true});
  // An empty source matches whatever state is current, so die can cut a clip short.
  c->AddTransition({"", "Death", {{Kind::Trigger, "die"}}, false});
  // Starts from Idle alone: losing alive during Spawn or Prejump does nothing until the machine is
  // back in Idle.
  c->AddTransition({"Idle", "Death", {{Kind::IsFalse, "alive"}}, false});
  c->AddTransition({"Death", "Hidden", {}, true});
  return c;
}

class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() : anim(PieceController()) {
    anim.onStateChanged = [this](const std::string& from, const std::string& to) { log.push_back(from + ">" + to); };
  }
  // At the default 0.1 s, frames are tenths of a second. From Hidden with alive set, Step(5)
  // spends one step entering Spawn and four playing its 0.4 s, which ends in Idle.
  void Step(int frames, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) anim.Update(dt);
  }
  Animator anim;
  std::vector<std::string> log;
};

TEST_F(AnimatorTest, StartsInTheEntryStateWithDefaultParameters) {
  EXPECT_EQ(anim.CurrentState(), "Hidden");
  EXPECT_EQ(anim.CurrentClip(), nullptr);
  EXPECT_FALSE(anim.GetBool("alive"));
  EXPECT_FALSE(anim.IsTriggerSet("jump"));
}

TEST_F(AnimatorTest, BoolDrivesSpawnAndClipEndLeadsToIdleWithCarriedTime) {
  Step(3);
  EXPECT_TRUE(log.empty());
  anim.SetBool("alive", true);
  EXPECT_EQ(anim.CurrentState(), "Hidden");  // applied on the next step
  Step(1);
  EXPECT_EQ(anim.CurrentState(), "Spawn");
  // A transition fired by a condition starts the new state at zero; the step's 0.1 s is not
  // credited to it.
  EXPECT_FLOAT_EQ(anim.TimeInState(), 0.0f);
  Step(3);
  EXPECT_EQ(anim.CurrentState(), "Spawn");
  EXPECT_NEAR(anim.NormalizedTime(), 0.75f, 1e-5f);
  // 0.3 s + 0.15 s = 0.45 s against a 0.4 s clip, so Idle begins with the 0.05 s left over.
  anim.Update(0.15f);  // 0.05 s past the clip's end
  EXPECT_EQ(anim.CurrentState(), "Idle");
  EXPECT_NEAR(anim.TimeInState(), 0.05f, 1e-5f);
  EXPECT_EQ(log, (std::vector<std::string>{"Hidden>Spawn", "Spawn>Idle"}));
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionItFires) {
  anim.SetBool("alive", true);
  Step(5);
  ASSERT_EQ(anim.CurrentState(), "Idle");
  anim.SetTrigger("jump");
  Step(1);
  EXPECT_EQ(anim.CurrentState(), "Prejump");
  EXPECT_FALSE(anim.IsTriggerSet("jump"));
  Step(2);
  EXPECT_EQ(anim.CurrentState(), "Idle");
  Step(3);
  EXPECT_EQ(anim.CurrentState(), "Idle");  // no second jump without a new trigger
}

TEST_F(AnimatorTest, TriggerWaitsUntilItsStateIsReachedOrItIsReset) {
  anim.SetTrigger("jump");  // set while hidden: kept
  anim.SetBool("alive", true);
  Step(1);
  EXPECT_EQ(anim.CurrentState(), "Spawn");
  EXPECT_TRUE(anim.IsTriggerSet("jump"));
  Step(4);
  // Holds whether the kept jump leaves Idle in the step that ended Spawn or in this one: Prejump
  // lasts 0.2 s, so one more step cannot finish it.
  Step(1);
  EXPECT_EQ(anim.CurrentState(), "Prejump");
  anim.SetTrigger("jump");
  anim.ResetTrigger("jump");
  Step(5);
  EXPECT_EQ(anim.CurrentState(), "Idle");
}

TEST_F(AnimatorTest, AllConditionsMustHold) {
  anim.SetBool("alive", true);
  Step(5);
  anim.SetTrigger("promote");
  Step(1);
  EXPECT_EQ(anim.CurrentState(), "Idle");  // not a king yet: the trigger stays set
  // Promotion is reached without a second SetTrigger, which shows that the failed attempt did not
  // use up the trigger.
  anim.SetBool("king", true);
  Step(1);
  EXPECT_EQ(anim.CurrentState(), "Promotion");
  Step(6);
  EXPECT_EQ(anim.CurrentState(), "Idle");
}

TEST_F(AnimatorTest, AnyStateTransitionInterruptsAndClipFinishes) {
  anim.SetBool("alive", true);
  Step(1);
  ASSERT_EQ(anim.CurrentState(), "Spawn");
  anim.SetTrigger("die");
  Step(1);
  EXPECT_EQ(anim.CurrentState(), "Death");
  EXPECT_FALSE(anim.IsClipFinished());
  anim.SetTrigger("die");  // an any-state rule never restarts the state it leads to
  // Four steps after entering Death make 0.4 s of its 0.5 s clip; a restart by the second die
  // would show a smaller time.
  Step(4);
  EXPECT_EQ(anim.CurrentState(), "Death");
  EXPECT_NEAR(anim.TimeInState(), 0.4f, 1e-5f);
  EXPECT_FALSE(anim.IsClipFinished());
  // Nothing consumed the second die, so the any-state rule could send Hidden straight back to
  // Death.
  anim.ResetTrigger("die");
  anim.SetBool("alive", false);  // else Hidden would go straight on to Spawn in the same step
  Step(1);  // 0.5 s: played through, and on to Hidden
  EXPECT_EQ(anim.CurrentState(), "Hidden");
  EXPECT_EQ(log.back(), "Death>Hidden");
}

TEST_F(AnimatorTest, ClipFinishedHoldsAtTheLastFrameWithoutAWayOut) {
  auto c = std::make_shared<AnimatorController>();
  c->AddClip({"CubeDeath", 0.5f, false});
  c->AddState("Death", "CubeDeath");
  Animator once(c);
  for (int i = 0; i < 4; ++i) once.Update(0.1f);
  EXPECT_FALSE(once.IsClipFinished());
  once.Update(0.1f);
  EXPECT_TRUE(once.IsClipFinished());
  EXPECT_EQ(once.CurrentState(), "Death");
}

TEST_F(AnimatorTest, LosingAliveWhileIdleDies) {
  anim.SetBool("alive", true);
  Step(5);
  ASSERT_EQ(anim.CurrentState(), "Idle");
  anim.SetBool("alive", false);
  Step(1);
  EXPECT_EQ(anim.CurrentState(), "Death");
}

TEST_F(AnimatorTest, UnknownNamesAreIgnored) {
  EXPECT_FALSE(anim.SetTrigger("fly"));
  EXPECT_FALSE(anim.SetBool("visible", true));
  EXPECT_FALSE(anim.GetBool("visible"));
  EXPECT_FALSE(anim.Play("Nowhere"));
  EXPECT_EQ(anim.CurrentState(), "Hidden");
}

TEST(AnimatorControllerTest, ClipLengthsByNameAndSharedDefinition) {
  auto c = PieceController();
  const auto lengths = c->ClipLengths();
  EXPECT_FLOAT_EQ(lengths.at("CubePrejump"), 0.2f);
  EXPECT_FLOAT_EQ(lengths.at("CubePromotion"), 0.6f);
  EXPECT_EQ(lengths.size(), 5u);
  // Two objects on one definition keep their own parameters and states.
  Animator one(c), two(c);
  one.SetBool("alive", true);
  one.Update(0.1f);
  two.Update(0.1f);
  EXPECT_EQ(one.CurrentState(), "Spawn");
  // The parameter was set on the other animator, so this one has no reason to leave Hidden.
  EXPECT_NE(two.CurrentState(), "Spawn");
}

TEST(AnimatorControllerTest, CyclesOfInstantTransitionsStopAfterOneRound) {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("A");
  c->AddState("B");
  c->AddTransition({"A", "B", {}, false});
  c->AddTransition({"B", "A", {}, false});
  Animator anim(c);
  anim.Update(0.1f);  // A -> B -> (A already visited): stops in B
  EXPECT_EQ(anim.CurrentState(), "B");
  // Starts from B this time: B to A, then B is already visited, so the step ends in A.
  anim.Update(0.1f);
  EXPECT_EQ(anim.CurrentState(), "A");
}

TEST(AnimatorControllerTest, LoopingClipNeverFinishes) {
  auto c = std::make_shared<AnimatorController>();
  c->AddClip({"Spin", 0.5f, true});
  c->AddState("Spin", "Spin");
  Animator anim(c);
  anim.Update(2.0f);
  EXPECT_FALSE(anim.IsClipFinished());
  // 2.0 s over a 0.5 s clip is 4.0: the value counts rounds and does not wrap back to 0.
  EXPECT_FLOAT_EQ(anim.NormalizedTime(), 4.0f);
}

}  // namespace
