// What the engine needs from the machine: events in, frames out. SdlBackend opens a
// window; NullBackend has none (headless runs and tests).
#pragma once

#include <glm/vec2.hpp>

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
};

}  // namespace engine
