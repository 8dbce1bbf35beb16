// The Phoenix client's timers as TaskRunner tasks on the engine's manual clock.
#include <gtest/gtest.h>

#include "app/TaskRunner.h"
#include "engine/Engine.h"
#include "engine/NullBackend.h"
#include "net/phoenix/DelayedTaskExecutor.h"

namespace {

using namespace std::chrono_literals;

// Pairs the executor with an engine whose clock moves when Seconds steps it, so a test decides
// exactly when a delay has passed. Each test schedules actions, steps the engine and then checks
// run counts and PendingCount.
class DelayedTaskExecutorTest : public ::testing::Test {
 protected:
  // Declared before executor, so it is constructed first and destroyed last.
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>(std::make_unique<engine::NullBackend>());
  std::shared_ptr<DelayedTaskExecutor> executor = DelayedTaskExecutor::Make();

  void Seconds(double s) {
    const double step = 0.05;
    // The 1e-9 absorbs rounding in the summed t: 0.9 takes 18 steps, and a sum that lands just
    // under 0.9 does not add a nineteenth.
    for (double t = 0; t + 1e-9 < s; t += step) engine->Step(step);
  }
};

TEST_F(DelayedTaskExecutorTest, RunsOnceAfterTheDelayWithIdsFromOne) {
  int runs = 0;
  auto first = executor->Execute([&] { ++runs; }, 1000ms);
  auto second = executor->Execute([] {}, 5000ms);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->id, 1u);
  EXPECT_EQ(second->id, 2u);
  // 0.9 s falls short of the 1000 ms delay; the next 0.2 s brings the clock to 1.1 s.
  Seconds(0.9);
  EXPECT_EQ(runs, 0);
  Seconds(0.2);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(executor->PendingCount(), 1u);  // the first removed its own entry
  Seconds(10);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(executor->PendingCount(), 0u);
}

TEST_F(DelayedTaskExecutorTest, CancelledActionsNeverRun) {
  int runs = 0;
  auto byHandle = executor->Execute([&] { ++runs; }, 500ms);
  auto byId = executor->Execute([&] { ++runs; }, 500ms);
  byHandle->Cancel();
  executor->Cancel(byId->id);
  executor->Cancel(99);  // unknown: nothing
  Seconds(2);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(executor->PendingCount(), 0u);
}

TEST_F(DelayedTaskExecutorTest, ActionMayCancelAnotherAndADroppedExecutorRunsNothing) {
  int runs = 0;
  std::optional<phoenix::DelayedTaskExecution> later;
  // later is still empty here and is captured by reference; the next statement fills it before a
  // step can run this action.
  executor->Execute([&] { later->Cancel(); }, 100ms);
  later = executor->Execute([&] { ++runs; }, 200ms);
  executor->Execute([&] { ++runs; }, 300ms);
  Seconds(0.15);
  executor.reset();
  later->Cancel();  // its executor is gone: nothing happens
  Seconds(1);
  EXPECT_EQ(runs, 0);
}

// Uses no fixture, so no engine is built; the first assertion checks that precondition.
TEST(DelayedTaskExecutorWithoutRunnerTest, ExecuteGivesNothingWhenThereIsNoTaskRunner) {
  ASSERT_EQ(TaskRunner::Instance(), nullptr);
  auto executor = DelayedTaskExecutor::Make();
  bool ran = false;
  EXPECT_FALSE(executor->Execute([&] { ran = true; }, 1ms).has_value());
  EXPECT_EQ(executor->PendingCount(), 0u);
  EXPECT_FALSE(ran);
}

}  // namespace
