/*
 * Schedules one-shot actions on TaskRunner and keeps each pending handle under an id for
 * cancelling. The destructor cancels whatever is still pending.
 */
#include "net/phoenix/DelayedTaskExecutor.h"

#include <utility>

DelayedTaskExecutor::~DelayedTaskExecutor() {
  for (auto& [key, handle] : tasks) handle.Cancel();
}

std::optional<phoenix::DelayedTaskExecution> DelayedTaskExecutor::Execute(Action action,
                                                                          std::chrono::milliseconds delay) {
  TaskRunner* runner = TaskRunner::Instance();
  if (!runner) return std::nullopt;
  // Ids start at 1, as the counter is raised before use.
  const std::uint32_t mine = ++id;
  std::weak_ptr<DelayedExecutor> self = weak_from_this();
  tasks[mine] = runner->PerformAsync(
      [self, mine, action = std::move(action)] {
        // Erased before the action runs, so an action that cancels its own id finds no entry.
        if (auto executor = self.lock()) static_cast<DelayedTaskExecutor&>(*executor).tasks.erase(mine);
        action();
      },
      delay);
  return phoenix::DelayedTaskExecution{mine, self};
}

void DelayedTaskExecutor::Cancel(std::uint32_t which) {
  if (!TaskRunner::Instance()) return;
  auto it = tasks.find(which);
  // An unknown id means the action already ran or was cancelled, so there is nothing to do.
  if (it == tasks.end()) return;
  it->second.Cancel();
  tasks.erase(it);
}
