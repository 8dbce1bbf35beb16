/*
 * Describes work as Task values and hands them to the engine's scheduler with this object as their
 * owner, which lets OnDestroy cancel whatever is left in one call. CallAsync and CallContinuously
 * only fill in a value; nothing is scheduled before Start.
 */
#include "app/TaskRunner.h"

namespace {

// Keeps the fraction: 500 ms becomes 0.5.
double Seconds(TaskRunner::Duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

TaskRunner::Task TaskRunner::CallAsync(Action action, std::optional<Duration> delay) {
  return Task{Task::Kind::Once, std::move(action), delay};
}

TaskRunner::Task TaskRunner::CallContinuously(Action action, std::optional<Duration> interval) {
  return Task{Task::Kind::Forever, std::move(action), interval};
}

TaskRunner::Handle TaskRunner::Start(Task task) {
  engine::Engine& e = engine();
  if (task.kind == Task::Kind::Once) {
    // Only an absent time means the end of the frame; a delay of zero still goes through Delay.
    if (!task.time) return e.AtEndOfFrame(std::move(task.action), this);
    return e.Delay(Seconds(*task.time), std::move(task.action), this);
  }
  // An absent or zero interval repeats at the end of every frame.
  return e.Repeat(task.time ? Seconds(*task.time) : 0.0, std::move(task.action), this);
}

TaskRunner::Handle TaskRunner::PerformAsync(Action action, std::optional<Duration> delay) {
  return Start(CallAsync(std::move(action), delay));
}

TaskRunner::Handle TaskRunner::RunForever(Action action, std::optional<Duration> interval) {
  return Start(CallContinuously(std::move(action), interval));
}

void TaskRunner::OnDestroy() { engine().CancelTasks(this); }
