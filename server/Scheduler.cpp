/*
 * Runs delayed work on Asio timers and gives Timer its single replaceable task. Each task sits in
 * a shared State under its id, and the timer's handler keeps only a weak pointer and the id, so a
 * cancelled task or a destroyed scheduler is noticed before the work runs.
 */
#include "server/Scheduler.h"

#include "server/Log.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <unordered_map>

namespace server {

void Timer::Start(Millis delay, std::function<void()> work) {
  Stop();
  // id_ is cleared before the work runs, so work that starts this timer again keeps its new id.
  id_ = scheduler_.After(delay, [this, work = std::move(work)] {
    // The work may destroy this timer's owner: nothing of `this` is touched after it.
    id_ = 0;
    work();
  });
}

void Timer::Stop() {
  if (id_ != 0) scheduler_.Cancel(id_);
  id_ = 0;
}

namespace {

class AsioScheduler final : public Scheduler {
 public:
  explicit AsioScheduler(boost::asio::io_context& ioc) : ioc_(ioc), state_(std::make_shared<State>()) {}
  ~AsioScheduler() override {
    for (auto& [id, task] : state_->tasks) task.timer->cancel();
    state_->tasks.clear();
  }

  Id After(Millis delay, std::function<void()> work) override {
    Id   id    = ++state_->next;
    auto timer = std::make_unique<boost::asio::steady_timer>(ioc_, delay);
    // Cancelling cannot recall a handler already queued with success, so the handler also looks
    // its id up in tasks.
    timer->async_wait([weak = std::weak_ptr<State>(state_), id](const boost::system::error_code& ec) {
      if (ec) return;
      auto state = weak.lock();
      if (!state) return;
      auto it = state->tasks.find(id);
      if (it == state->tasks.end()) return;
      // The work is moved out and its entry erased first, because the work may add or cancel tasks
      // and so change the map under the iterator.
      auto work = std::move(it->second.work);
      state->tasks.erase(it);
      // A task that fails (the store, say) is logged; it must not take the server with it.
      try {
        work();
      } catch (const std::exception& e) {
        Log(LogLevel::Error, std::string("timer task failed: ") + e.what());
      }
    });
    // Asio does not call the handler from inside async_wait, so the entry is stored before the
    // server's thread can reach it.
    state_->tasks.emplace(id, Task{std::move(timer), std::move(work)});
    return id;
  }

  void Cancel(Id id) override {
    auto it = state_->tasks.find(id);
    if (it == state_->tasks.end()) return;
    it->second.timer->cancel();
    state_->tasks.erase(it);
  }

  std::int64_t NowMs() const override {
    return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }

 private:
  struct Task {
    std::unique_ptr<boost::asio::steady_timer> timer;
    std::function<void()>                      work;
  };
  struct State {
    Id                               next = 0;
    std::unordered_map<Id, Task>     tasks;
  };
  boost::asio::io_context& ioc_;
  std::shared_ptr<State>   state_;
};

}  // namespace

std::unique_ptr<Scheduler> MakeAsioScheduler(boost::asio::io_context& ioc) {
  return std::make_unique<AsioScheduler>(ioc);
}

}  // namespace server
