/*
 * Checks how queued input becomes state that can be read for one frame. Each test queues events,
 * calls BeginFrame and then reads the result. The next BeginFrame drops presses, pointer events
 * and text, while held keys and pointers stay down until a release is queued.
 */
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "engine/input/Input.h"

namespace {

TEST(Input, KeysArePressedAndReleasedForOneFrame) {
  engine::Input in;
  in.QueueKey(SDLK_ESCAPE, true);
  in.BeginFrame();
  EXPECT_TRUE(in.KeyPressed(SDLK_ESCAPE));
  EXPECT_TRUE(in.KeyHeld(SDLK_ESCAPE));
  EXPECT_FALSE(in.KeyReleased(SDLK_ESCAPE));
  in.BeginFrame();
  EXPECT_FALSE(in.KeyPressed(SDLK_ESCAPE)) << "only in the frame it went down";
  EXPECT_TRUE(in.KeyHeld(SDLK_ESCAPE));
  in.QueueKey(SDLK_ESCAPE, false);
  in.BeginFrame();
  EXPECT_TRUE(in.KeyReleased(SDLK_ESCAPE));
  EXPECT_FALSE(in.KeyHeld(SDLK_ESCAPE));
  in.QueueKey(SDLK_a, false);
  in.BeginFrame();
  EXPECT_FALSE(in.KeyReleased(SDLK_a)) << "a key never down is not released";
}

TEST(Input, PointersTextAndWheelArriveInOrder) {
  engine::Input in;
  in.QueuePointer(engine::PointerEvent::Type::Down, {10, 20}, 1);
  in.QueuePointer(engine::PointerEvent::Type::Move, {15, 25}, 1);
  in.QueueText("ab");
  in.QueueText("ج");
  in.QueueWheel({0, 2}, {5, 5});
  in.BeginFrame();
  ASSERT_EQ(in.pointerEvents().size(), 2u);
  EXPECT_EQ(in.pointerEvents()[0].type, engine::PointerEvent::Type::Down);
  EXPECT_TRUE(in.PointerHeld(1));
  // The position follows the latest event, so the move to (15, 25) replaces the (10, 20) of the
  // press.
  EXPECT_EQ(in.PointerPosition(1), glm::vec2(15, 25));
  // Text queued in several pieces within one frame is joined in the order it came.
  EXPECT_EQ(in.text(), "abج");
  EXPECT_EQ(in.wheel(), glm::vec2(0, 2));
  in.BeginFrame();
  EXPECT_TRUE(in.pointerEvents().empty());
  EXPECT_TRUE(in.text().empty());
  EXPECT_TRUE(in.PointerHeld(1)) << "still down until it goes up";
}

TEST(Input, KeyNames) {
  EXPECT_EQ(engine::Input::KeyFromName("Return"), SDLK_RETURN);
  EXPECT_EQ(engine::Input::KeyFromName("Escape"), SDLK_ESCAPE);
  // Zero is SDLK_UNKNOWN, so callers can test the result for an unknown name.
  EXPECT_EQ(engine::Input::KeyFromName("no such key"), 0);
}

}  // namespace
