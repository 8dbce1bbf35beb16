// The Phoenix client's timers: run an action once after a delay, cancel it by handle.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace phoenix {

class DelayedExecutor;

// The handle of one scheduled action.
struct DelayedTaskExecution {
  std::uint32_t id = 0;
  std::weak_ptr<DelayedExecutor> executor;
  // The action never runs after this (a no-op once it ran or its executor is gone).
  void Cancel() const;
};

class DelayedExecutor : public std::enable_shared_from_this<DelayedExecutor> {
 public:
  using Action = std::function<void()>;
  virtual ~DelayedExecutor() = default;
  // Nothing when the action cannot be scheduled (the timer service is gone).
  virtual std::optional<DelayedTaskExecution> Execute(Action action, std::chrono::milliseconds delay) = 0;
  virtual void Cancel(std::uint32_t id) = 0;
};

inline void DelayedTaskExecution::Cancel() const {
  if (auto e = executor.lock()) e->Cancel(id);
}

}  // namespace phoenix
