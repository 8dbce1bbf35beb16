// Work scheduled on the main loop: once after a delay in game time, repeatedly at an
// interval of real time, or at the end of the current frame. Every task has a handle that
// cancels it; tasks with an owner are cancelled together with CancelOwnedBy(owner).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class TaskHandle {
 public:
  TaskHandle() = default;
  // Stops the task; safe to call from inside the task, after it ran, or on an empty handle.
  void Cancel();
  // True until the task has run its last time or was cancelled.
  bool Pending() const;

 private:
  friend class TaskScheduler;
  struct State {
    bool cancelled = false;
    bool done = false;
  };
  explicit TaskHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

class TaskScheduler {
 public:
  using Action = std::function<void()>;
  // Runs each call of a task; the engine passes one that reports exceptions.
  using Invoker = std::function<void(const Action&)>;

  explicit TaskScheduler(Invoker invoker = nullptr);

  TaskHandle After(double dueGameTime, Action action, const void* owner = nullptr);
  TaskHandle Every(double firstDueRealTime, double interval, Action action, const void* owner = nullptr);
  TaskHandle AtEndOfFrame(Action action, const void* owner = nullptr);
  // Repeats at the end of every frame, starting with the current one.
  TaskHandle EveryEndOfFrame(Action action, const void* owner = nullptr);

  void CancelOwnedBy(const void* owner);
  void CancelAll();

  // Runs the timed tasks due at these times (tasks added meanwhile wait for the next call).
  void RunDue(double gameTime, double realTime);
  // Runs the end-of-frame tasks queued so far (those queued meanwhile wait for the next frame).
  void RunEndOfFrame();

  std::size_t PendingCount() const;
  // Real seconds until the next timed task is due (game-time tasks at `timeScale`, none of
  // them while `gamePaused`); 0 with one-shot end-of-frame tasks queued; -1 with nothing.
  double RealSecondsToNextTask(double gameTime, double realTime, double timeScale, bool gamePaused) const;

 private:
  enum class Kind { Once, Repeat, EndOfFrame, EndOfFrameRepeat };
  struct Task {
    Kind kind;
    double due;
    double interval;
    std::shared_ptr<Action> action;
    std::shared_ptr<TaskHandle::State> state;
    const void* owner;
    std::uint64_t seq;
  };

  TaskHandle Add(Kind kind, double due, double interval, Action action, const void* owner);
  void Call(const Task& task);

  Invoker invoker_;
  std::vector<Task> timed_;
  std::vector<Task> endOfFrame_;
  std::uint64_t seq_ = 0;
};

}  // namespace engine
