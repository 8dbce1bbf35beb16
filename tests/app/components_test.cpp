/*
 * Tests three small UI components on an engine with a null backend and a manual clock, so that
 * neither a window nor real time is involved. Key events are queued on the backend and take effect
 * in a following Step(), while the toggle and the tween are driven by direct calls.
 */
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <memory>

#include "app/components/KeyBinder.h"
#include "app/components/ToggleHelper.h"
#include "app/components/TweenController.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/NullBackend.h"

namespace {

struct Components : ::testing::Test {
  // Owned by the engine: the constructor takes the raw pointer before it moves the backend away,
  // and it stays usable only as long as `engine` lives.
  engine::NullBackend* backend;
  std::unique_ptr<engine::Engine> engine;
  Components() {
    auto b = std::make_unique<engine::NullBackend>();
    backend = b.get();
    engine = std::make_unique<engine::Engine>(std::move(b), std::make_unique<engine::ManualClock>());
  }
};

TEST_F(Components, KeyBinderCallsItsTargetsInOrderOnRelease) {
  auto& binder = engine->CreateObject("Back").AddComponent<KeyBinder>();
  binder.Key = SDLK_ESCAPE;
  std::string calls;
  binder.Targets = {[&] { calls += "a"; }, [&] { calls += "b"; }};
  backend->input().QueueKey(SDLK_ESCAPE, true);
  engine->Step(0.016);
  EXPECT_EQ(calls, "") << "not on press";
  engine->Step(0.016);
  backend->input().QueueKey(SDLK_ESCAPE, false);
  engine->Step(0.016);
  EXPECT_EQ(calls, "ab");
  engine->Step(0.016);
  EXPECT_EQ(calls, "ab") << "once per release";
  // Press and release arrive within one step here, and RETURN is not the binder's key.
  backend->input().QueueKey(SDLK_RETURN, true);
  backend->input().QueueKey(SDLK_RETURN, false);
  engine->Step(0.016);
  EXPECT_EQ(calls, "ab") << "other keys do nothing";
}

TEST_F(Components, ToggleHelperHidesWhileOn) {
  engine::Object& target = engine->CreateObject("Details");
  auto& helper = engine->CreateObject("Helper").AddComponent<ToggleHelper>();
  helper.ToHide = &target;
  helper.ToggleValueChanged(true);
  EXPECT_FALSE(target.activeSelf());
  helper.ToggleValueChanged(false);
  EXPECT_TRUE(target.activeSelf());
}

TEST_F(Components, TweenControllerRewindsBeforeRunning) {
  // Lies outside the tween's range of 0 to 1, so a value within it must have come from the tween.
  float value = -1;
  engine::UIAlphaTween tween(0.0f, 1.0f, [&](const float& v) { value = v; });
  tween.duration = 1.0f;
  auto& controller = engine->CreateObject("Spinner").AddComponent<TweenController>();
  EXPECT_FALSE(controller.running()) << "no tween";
  controller.tween = &tween;
  controller.SetRunning(true);
  EXPECT_TRUE(controller.running());
  tween.Step(0.5f);
  EXPECT_FLOAT_EQ(value, 0.5f);
  controller.SetRunning(false);
  EXPECT_FALSE(controller.running());
  EXPECT_FLOAT_EQ(value, 0.0f) << "rewound to the start";
  controller.SetRunning(true);
  // Without the rewind, this step would bring the value to 0.5 + 0.25 = 0.75.
  tween.Step(0.25f);
  EXPECT_FLOAT_EQ(value, 0.25f) << "starts again from the beginning";
}

}  // namespace
