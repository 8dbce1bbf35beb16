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

  // This frame's pointer, key and text input; PollEvents applies what was queued.
  Input& input() { return input_; }
  const Input& input() const { return input_; }

 protected:
  Input input_;
};

}  // namespace engine
