// What the engine needs from the machine: events in, frames out. SdlBackend opens a
// window; NullBackend has none (headless runs and tests).
#pragma once

#include <glm/vec2.hpp>

#include "engine/input/Input.h"

namespace engine {

class Engine;

class Backend {
 public:
  virtual ~Backend() = default;
  // Delivers pending window events: quit requests, pause (minimised) and resume.
  virtual void PollEvents(Engine& engine) = 0;
  // Shows the frame drawn since the last call.
  virtual void Present() = 0;
  virtual glm::ivec2 ScreenSize() const = 0;
  virtual bool HasWindow() const = 0;
  // Blocks until input arrives or `seconds` pass; false when this backend cannot wait
  // (the engine then sleeps to the next frame as usual).
  virtual bool WaitForInput(double /*seconds*/) { return false; }
  // Asks for a new screen size (a window may get another from its window manager); the
  // engine sees it at the next frame and raises onScreenResized.
  virtual void Resize(glm::ivec2 /*size*/) {}
  // True once after the window's pixels were lost or resized: the next frame must be drawn.
  virtual bool TakeRedrawRequest() { return false; }

  // This frame's pointer, key and text input; PollEvents applies what was queued.
  Input& input() { return input_; }
  const Input& input() const { return input_; }

 protected:
  Input input_;
};

}  // namespace engine
