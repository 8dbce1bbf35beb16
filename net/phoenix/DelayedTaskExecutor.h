// The Phoenix client's timers as delayed tasks of TaskRunner, so they run on the main
// thread between frames and die with the runner at shutdown.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "app/TaskRunner.h"
#include "net/phoenix/DelayedExecutor.h"

class DelayedTaskExecutor final : public phoenix::DelayedExecutor {
 public:
  static std::shared_ptr<DelayedTaskExecutor> Make() { return std::make_shared<DelayedTaskExecutor>(); }
  ~DelayedTaskExecutor() override;

  std::optional<phoenix::DelayedTaskExecution> Execute(Action action, std::chrono::milliseconds delay) override;
  void Cancel(std::uint32_t id) override;

  std::size_t PendingCount() const { return tasks.size(); }

 private:
  std::map<std::uint32_t, TaskRunner::Handle> tasks;
  std::uint32_t id = 0;
};
