#pragma once
// Delayed work for the game logic (turn clocks, grace periods, matchmaking ticks, the bot's
// think time). Behind an interface so tests run it on a clock they move by hand.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace boost::asio {
class io_context;
}

namespace server {

using Millis = std::chrono::milliseconds;

class Scheduler {
 public:
  using Id = std::uint64_t;  // never 0
  virtual ~Scheduler() = default;
  // Runs `work` once after `delay` on the thread that runs the server.
  virtual Id           After(Millis delay, std::function<void()> work) = 0;
  // Forgets a pending task; unknown or finished ids are ignored.
  virtual void         Cancel(Id id) = 0;
  virtual std::int64_t NowMs() const = 0;  // monotonic
};

// Scheduler on an Asio io_context. Tasks still pending when it is destroyed never run.
std::unique_ptr<Scheduler> MakeAsioScheduler(boost::asio::io_context& ioc);

// One pending task at a time, cancelled when replaced or destroyed.
class Timer {
 public:
  explicit Timer(Scheduler& scheduler) : scheduler_(scheduler) {}
  ~Timer() { Stop(); }
  Timer(const Timer&)            = delete;
  Timer& operator=(const Timer&) = delete;

  void Start(Millis delay, std::function<void()> work);
  void Stop();
  bool pending() const { return id_ != 0; }

 private:
  Scheduler&    scheduler_;
  Scheduler::Id id_ = 0;
};

}  // namespace server
