#pragma once
// A scheduler on a clock the test moves: tasks run only inside Advance, in time order.
#include "server/Scheduler.h"

#include <cstddef>
#include <map>
#include <utility>

namespace servertest {

class ManualScheduler final : public server::Scheduler {
 public:
  Id After(server::Millis delay, std::function<void()> work) override {
    Id id = ++next_;
    tasks_.emplace(std::make_pair(now_ + std::max<std::int64_t>(0, delay.count()), id), std::move(work));
    return id;
  }
  void Cancel(Id id) override {
    for (auto it = tasks_.begin(); it != tasks_.end(); ++it)
      if (it->first.second == id) {
        tasks_.erase(it);
        return;
      }
  }
  std::int64_t NowMs() const override { return now_; }

  // Moves the clock forward, running every task that falls due on the way. False when
  // `maxTasks` ran first (tasks that keep rescheduling themselves at once never settle).
  bool Advance(server::Millis by, std::size_t maxTasks = static_cast<std::size_t>(-1)) {
    std::int64_t until = now_ + by.count();
    for (std::size_t ran = 0; !tasks_.empty() && tasks_.begin()->first.first <= until; ++ran) {
      if (ran == maxTasks) return false;
      auto it   = tasks_.begin();
      now_      = it->first.first;
      auto work = std::move(it->second);
      tasks_.erase(it);
      work();
    }
    now_ = until;
    return true;
  }
  std::size_t pending() const { return tasks_.size(); }

 private:
  std::int64_t                                         now_  = 0;
  Id                                                   next_ = 0;
  std::map<std::pair<std::int64_t, Id>, std::function<void()>> tasks_;
};

}  // namespace servertest
