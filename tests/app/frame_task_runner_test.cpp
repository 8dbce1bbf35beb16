/*
 * Checks the TaskRunner singleton and the delayed and repeating tasks it runs on engine frames.
 * Instance() adopts a runner already in the scene or makes one, and the tests then step the engine
 * by fixed amounts and compare what fired. One-shot tasks count game time, repeating ones real
 * time, and both end with the runner's object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/TaskRunner.h"
#include "engine/Engine.h"
#include "engine/NullBackend.h"

using namespace std::chrono_literals;

namespace {

class TaskRunnerTest : public ::testing::Test {
 protected:
  // Declared before the engine and so destroyed after it, because tasks held by the engine's
  // runner write to it.
  std::vector<std::string> fired;
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>(std::make_unique<engine::NullBackend>());
  void Frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) engine->Step(dt);
  }
};

TEST_F(TaskRunnerTest, IsOnePersistentObjectNamedAfterItsType) {
  TaskRunner* runner = TaskRunner::Instance();
  ASSERT_NE(runner, nullptr);
  EXPECT_EQ(TaskRunner::Instance(), runner);
  EXPECT_EQ(runner->object().name(), "(singleton) TaskRunner");
  EXPECT_TRUE(runner->object().persistent());
  EXPECT_EQ(engine->FindObjectsOfType<TaskRunner>().size(), 1u);
}

TEST_F(TaskRunnerTest, PicksUpAnObjectAlreadyInTheScene) {
  TaskRunner& placed = engine->CreateObject("placed").AddComponent<TaskRunner>();
  EXPECT_EQ(TaskRunner::Instance(), &placed);
  // Still one root object, so the placed runner was adopted and no second one made.
  EXPECT_EQ(engine->rootCount(), 1u);
}

TEST_F(TaskRunnerTest, PerformAsyncWaitsGameTimeAndRunForeverRealTime) {
  TaskRunner* runner = TaskRunner::Instance();
  runner->PerformAsync([&] { fired.push_back("once"); }, 250ms);
  runner->RunForever([&] { fired.push_back("tick"); }, 200ms);
  engine->SetGamePaused(true);
  // Four frames of 0.1 s give 0.4 s of real time, so the 200 ms task ticks twice. Game time stands
  // still, which holds back the one-shot task.
  Frames(4);
  EXPECT_EQ(fired, (std::vector<std::string>{"tick", "tick"}));
  engine->SetGamePaused(false);
  // Adds 0.3 s of game time, enough for the 250 ms delay. Ticks go on meanwhile, so only "once" is
  // counted.
  Frames(3);
  EXPECT_EQ(std::count(fired.begin(), fired.end(), "once"), 1);
}

TEST_F(TaskRunnerTest, AbsentTimesMeanTheEndOfTheFrame) {
  TaskRunner* runner = TaskRunner::Instance();
  int forever = 0;
  runner->PerformAsync([&] { fired.push_back("end of frame"); });
  runner->RunForever([&] { ++forever; });
  // With a zero step no time passes, so a task that runs here waits on the frame alone and not on
  // the clock.
  Frames(1, 0.0);
  EXPECT_EQ(fired, (std::vector<std::string>{"end of frame"}));
  Frames(2, 0.0);
  EXPECT_EQ(forever, 3);
  EXPECT_EQ(fired.size(), 1u);
}

TEST_F(TaskRunnerTest, HandlesStopTasks) {
  TaskRunner* runner = TaskRunner::Instance();
  TaskRunner::Handle once = runner->PerformAsync([&] { fired.push_back("once"); }, 100ms);
  TaskRunner::Handle forever = runner->RunForever([&] { fired.push_back("tick"); }, 100ms);
  // Stopped before the first frame, so "once" must never show. The other task is ended through its
  // handle after two ticks, and three more frames add none.
  TaskRunner::Stop(once);
  Frames(2);
  forever.Cancel();
  Frames(3);
  EXPECT_EQ(fired, (std::vector<std::string>{"tick", "tick"}));
}

TEST_F(TaskRunnerTest, TasksEndWithTheRunnerAndItIsNotMadeAgain) {
  TaskRunner* runner = TaskRunner::Instance();
  runner->RunForever([&] { fired.push_back("tick"); }, 100ms);
  Frames(1);
  runner->object().Destroy();
  // A short step lets the destruction take effect without reaching the next tick: 0.1 s plus 0.01
  // s is well under 0.2 s.
  Frames(1, 0.01);
  Frames(3);
  EXPECT_EQ(fired, (std::vector<std::string>{"tick"}));
  // After its object is gone, asking again yields nothing (and logs why) every time.
  EXPECT_EQ(TaskRunner::Instance(), nullptr);
  EXPECT_EQ(TaskRunner::Instance(), nullptr);
  EXPECT_EQ(engine->FindObjectsOfType<TaskRunner>(true).size(), 0u);
}

TEST_F(TaskRunnerTest, ANewEngineIsANewRun) {
  TaskRunner::Instance()->object().Destroy();
  Frames(1);
  ASSERT_EQ(TaskRunner::Instance(), nullptr);
  // Destroyed first on purpose: plain assignment would build the new engine while the old one was
  // still alive.
  engine.reset();
  engine = std::make_unique<engine::Engine>(std::make_unique<engine::NullBackend>());
  EXPECT_NE(TaskRunner::Instance(), nullptr);
}

}  // namespace
