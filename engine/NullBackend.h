// A backend with no window and no devices. Events can be queued by hand (tests, scripts),
// input events through input().
#pragma once

#include <vector>

#include "engine/Backend.h"

namespace engine {

class NullBackend : public Backend {
 public:
  explicit NullBackend(glm::ivec2 screenSize = {1280, 720}) : size_(screenSize) {}

  void PollEvents(Engine& engine) override;
  void Present() override { ++presented_; }
  glm::ivec2 ScreenSize() const override { return size_; }
  bool HasWindow() const override { return false; }
  void Resize(glm::ivec2 size) override { size_ = size; }

  void QueueQuit() { events_.push_back(Event::Quit); }
  void QueuePause(bool paused) { events_.push_back(paused ? Event::Pause : Event::Resume); }
  int presentedFrames() const { return presented_; }

 private:
  enum class Event { Quit, Pause, Resume };
  glm::ivec2 size_;
  std::vector<Event> events_;
  int presented_ = 0;
};

}  // namespace engine
