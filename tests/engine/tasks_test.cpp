/*
 * Checks the engine's task scheduler: delays, repeats and end-of-frame tasks, and how handles,
 * owners and exceptions affect them. Callbacks append to a list or raise a counter while the test
 * advances time in fixed steps, so what ran, and in which order, can be compared exactly. Delays
 * follow game time, which pausing stops and scaling slows; repeats with an interval follow real
 * time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineFixture.h"

namespace {

class Tasks : public ::testing::Test, public enginetest::EngineTest {
 protected:
  std::vector<std::string> fired;
  void Frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) engine->Step(dt);
  }
};

TEST_F(Tasks, DelayUsesGameTimeAndRepeatUsesRealTime) {
  engine->Delay(0.25, [&] { fired.push_back("delay"); });
  engine->Repeat(0.2, [&] { fired.push_back("repeat"); });
  engine->SetGamePaused(true);
  Frames(5);  // 0.5 s real, no game time
  // Five steps of 0.1 s pass the 0.2 s interval twice, at 0.2 and 0.4. The delay has seen no time
  // at all.
  EXPECT_EQ(fired, (std::vector<std::string>{"repeat", "repeat"}));
  engine->SetGamePaused(false);
  Frames(2);  // game time 0.2: not yet
  EXPECT_EQ(std::count(fired.begin(), fired.end(), "delay"), 0);
  // Game time reaches 0.3 here and passes the 0.25 delay. The ten further frames show that it
  // fires once.
  Frames(1);
  EXPECT_EQ(std::count(fired.begin(), fired.end(), "delay"), 1);
  Frames(10);
  EXPECT_EQ(std::count(fired.begin(), fired.end(), "delay"), 1);
}

TEST_F(Tasks, TimeScaleStretchesGameTimeOnly) {
  engine->SetTimeScale(0.5f);
  Frames(4);
  // Four steps of 0.1 s at half speed give 0.2 s of game time.
  EXPECT_DOUBLE_EQ(engine->time().gameTime, 0.2);
  EXPECT_DOUBLE_EQ(engine->time().realTime, 0.4);
  EXPECT_FLOAT_EQ(engine->time().deltaTime, 0.05f);
}

TEST_F(Tasks, RepeatFiresOncePerIntervalWithoutBursts) {
  int calls = 0;
  engine->Repeat(0.1, [&] { ++calls; });
  Frames(3, 0.1);
  EXPECT_EQ(calls, 3);
  Frames(1, 1.0);  // a long frame: one call, not ten
  EXPECT_EQ(calls, 4);
}

TEST_F(Tasks, EndOfFrameRunsAfterUpdateInTheSameFrame) {
  struct Scheduler : engine::Component {
    std::vector<std::string>* out;
    void Update() override {
      out->push_back("update");
      engine().AtEndOfFrame([this] {
        out->push_back("end");
        // Queued from an end-of-frame task: waits for the next frame's end.
        engine().AtEndOfFrame([this] { out->push_back("later"); });
      });
    }
  };
  auto& s = engine->CreateObject("s").AddComponent<Scheduler>();
  s.out = &fired;
  engine->Step(0.016);
  EXPECT_EQ(fired, (std::vector<std::string>{"update", "end"}));
  // With Update switched off nothing new is queued, so the next step shows only the task left from
  // the frame before.
  s.SetEnabled(false);
  engine->Step(0.016);
  EXPECT_EQ(fired, (std::vector<std::string>{"update", "end", "later"}));
}

TEST_F(Tasks, RepeatWithoutIntervalRunsAtEveryFrameEnd) {
  int calls = 0;
  engine->Repeat(0, [&] { ++calls; });
  Frames(3);
  EXPECT_EQ(calls, 3);
}

TEST_F(Tasks, CancelBeforeFiringAndFromInside) {
  engine::TaskHandle delayed = engine->Delay(0.1, [&] { fired.push_back("delay"); });
  engine::TaskHandle endOfFrame = engine->AtEndOfFrame([&] { fired.push_back("eof"); });
  // Declared before the lambda that captures it by reference, so the callback finds the handle
  // assigned afterwards and can cancel its own task.
  engine::TaskHandle repeat;
  repeat = engine->Repeat(0.1, [&] {
    fired.push_back("repeat");
    if (std::count(fired.begin(), fired.end(), "repeat") == 2) repeat.Cancel();
  });
  EXPECT_TRUE(delayed.Pending());
  delayed.Cancel();
  endOfFrame.Cancel();
  Frames(6);
  EXPECT_EQ(fired, (std::vector<std::string>{"repeat", "repeat"}));
  EXPECT_FALSE(repeat.Pending());
  EXPECT_FALSE(delayed.Pending());
  // Cancelled tasks must leave the queue as well, not just stay silent.
  EXPECT_EQ(engine->pendingTaskCount(), 0u);
  engine::TaskHandle empty;
  empty.Cancel();  // harmless
}

TEST_F(Tasks, OneTaskCancelsAnotherDueInTheSameFrame) {
  engine::TaskHandle second;
  // Both tasks fall due in the same step, so a cancel from the first must still stop the second
  // although its time has come.
  engine->Delay(0.1, [&] {
    fired.push_back("first");
    second.Cancel();
  });
  second = engine->Delay(0.1, [&] { fired.push_back("second"); });
  Frames(2);
  EXPECT_EQ(fired, (std::vector<std::string>{"first"}));
}

TEST_F(Tasks, DueTasksRunInOrderOfDueTime) {
  engine->Delay(0.3, [&] { fired.push_back("late"); });
  engine->Delay(0.1, [&] { fired.push_back("early"); });
  engine->Delay(0.1, [&] { fired.push_back("early2"); });
  // One long step makes all three due together. They run by due time, and equal times keep the
  // order in which they were queued.
  Frames(1, 1.0);
  EXPECT_EQ(fired, (std::vector<std::string>{"early", "early2", "late"}));
}

TEST_F(Tasks, OwnedTasksEndWithTheirComponent) {
  struct Owner : engine::Component {};
  engine::Object& o = engine->CreateObject("o");
  Owner& owner = o.AddComponent<Owner>();
  engine::TaskHandle h = engine->Repeat(0.1, [&] { fired.push_back("tick"); }, &owner);
  Frames(1);
  o.Destroy();
  // The short step keeps the repeat from coming due again before its owner is removed.
  Frames(1, 0.01);  // the object goes at the end of this frame
  Frames(3);
  EXPECT_EQ(fired, (std::vector<std::string>{"tick"}));
  EXPECT_FALSE(h.Pending());
}

TEST_F(Tasks, ThrowingTaskDoesNotStopOthers) {
  // Queued first with the same due time, so it throws before the good task runs; the exception
  // must not leave Step.
  engine->Delay(0.1, [] { throw std::runtime_error("bad task"); });
  engine->Delay(0.1, [&] { fired.push_back("ok"); });
  Frames(1);
  EXPECT_EQ(fired, (std::vector<std::string>{"ok"}));
}

}  // namespace
