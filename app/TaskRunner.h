// Delayed and repeating work for code that is not a scene object. Tasks run on the main
// thread between frames and end when the runner is destroyed.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "app/Singleton.h"
#include "engine/Tasks.h"

class TaskRunner : public Singleton<TaskRunner> {
 public:
  using Action = std::function<void()>;
  using Duration = std::chrono::milliseconds;
  using Handle = engine::TaskHandle;

  // A task not yet started: what to call and when.
  struct Task {
    enum class Kind { Once, Forever } kind;
    Action action;
    std::optional<Duration> time;
  };

  // Waits `delay` of game time (absent: until the end of the current frame), then calls once.
  static Task CallAsync(Action action, std::optional<Duration> delay = std::nullopt);
  // Forever waits `interval` of real time (absent: until the end of the frame), then calls.
  static Task CallContinuously(Action action, std::optional<Duration> interval = std::nullopt);

  Handle Start(Task task);
  Handle PerformAsync(Action action, std::optional<Duration> delay = std::nullopt);
  Handle RunForever(Action action, std::optional<Duration> interval = std::nullopt);
  static void Stop(Handle& handle) { handle.Cancel(); }

 protected:
  void OnDestroy() override;
};
