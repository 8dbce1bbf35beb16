#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/NullBackend.h"
#include "engine/SdlBackend.h"

namespace {

TEST(NullBackend, RunsFramesAndQuitsOnRequest) {
  auto backend = std::make_unique<engine::NullBackend>();
  engine::NullBackend& null = *backend;
  engine::Engine e(std::move(backend), std::make_unique<engine::ManualClock>());
  int quits = 0;
  std::vector<bool> pauses;
  e.onApplicationQuit.Connect([&] { ++quits; });
  e.onApplicationPause.Connect([&](bool p) { pauses.push_back(p); });
  EXPECT_FALSE(e.backend().HasWindow());
  EXPECT_EQ(e.ScreenSize(), glm::ivec2(1280, 720));

  EXPECT_EQ(e.Run(10), 10u);
  EXPECT_EQ(null.presentedFrames(), 10);
  EXPECT_EQ(quits, 1);
  // The manual clock advances by one frame period per frame: 9 periods after frame 1.
  EXPECT_NEAR(e.time().realTime, 9.0 / 60.0, 1e-9);

  null.QueuePause(true);
  null.QueuePause(false);
  null.QueueQuit();
  EXPECT_EQ(e.Run(), 1u);
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  EXPECT_EQ(quits, 2);
}

TEST(NullBackend, QuitFromATaskEndsTheRun) {
  engine::Engine e(std::make_unique<engine::NullBackend>(), std::make_unique<engine::ManualClock>());
  e.SetTargetFrameRate(50);
  e.Repeat(0.5, [&] { e.Quit(); });
  EXPECT_EQ(e.Run(), 26u);  // frame 1 at t=0, frame 26 at t=0.5
}

TEST(SdlBackend, WindowOpensStepsAndClosesOnQuitEvent) {
  // SDL's dummy video driver: the offscreen one loads EGL, whose driver keeps allocations
  // that the leak checker reports after it is unloaded.
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  auto backend = engine::SdlBackend::Create({"Vesk test", 320, 180}, &error);
  ASSERT_NE(backend, nullptr) << error;
  EXPECT_NE(backend->window(), nullptr);
  EXPECT_NE(backend->renderer(), nullptr);
  EXPECT_GT(backend->ScreenSize().x, 0);
  engine::Engine e(std::move(backend), std::make_unique<engine::ManualClock>());
  EXPECT_TRUE(e.backend().HasWindow());
  e.Run(3);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_EQ(e.Run(100), 1u);
  EXPECT_TRUE(e.quitRequested());
}

}  // namespace
