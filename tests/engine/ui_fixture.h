// Shared by the UI tests: an engine on the null backend at the reference size, a canvas,
// and taps through the backend's input as a finger would make them.
#pragma once

#include <memory>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/NullBackend.h"
#include "engine/ui/Build.h"

namespace uitest {

struct UiTest {
  engine::NullBackend* backend;
  std::unique_ptr<engine::Engine> engine;
  engine::ui::Canvas* canvas;

  explicit UiTest(glm::ivec2 screen = {1920, 1080}) {
    auto b = std::make_unique<engine::NullBackend>(screen);
    backend = b.get();
    engine = std::make_unique<engine::Engine>(std::move(b), std::make_unique<engine::ManualClock>());
    canvas = &engine::ui::MakeCanvas(*engine, "Canvas");
  }
  engine::Object& root() { return canvas->object(); }
  engine::Input& input() { return backend->input(); }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine->Step(1.0 / 60);
  }
  void Down(glm::vec2 p, int pointer = 1) {
    input().QueuePointer(engine::PointerEvent::Type::Down, p, pointer);
    Frame();
  }
  void Move(glm::vec2 p, int pointer = 1) {
    input().QueuePointer(engine::PointerEvent::Type::Move, p, pointer);
    Frame();
  }
  void Up(glm::vec2 p, int pointer = 1) {
    input().QueuePointer(engine::PointerEvent::Type::Up, p, pointer);
    Frame();
  }
  void Tap(glm::vec2 p) {
    Down(p);
    Up(p);
  }
  void Tap(const engine::ui::Widget& w) { Tap(w.ScreenCentre()); }
};

}  // namespace uitest
