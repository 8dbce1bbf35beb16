// Where the main loop reads the time and waits for the next frame. Tests use ManualClock:
// waiting just moves its time forward, so a run of N frames is instant and deterministic.
#pragma once

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() = 0;                  // seconds since an arbitrary start
  virtual void SleepUntil(double seconds) = 0;
};

class SteadyClock : public Clock {
 public:
  SteadyClock();
  double Now() override;
  void SleepUntil(double seconds) override;

 private:
  double origin_;
};

class ManualClock : public Clock {
 public:
  double Now() override { return now_; }
  void SleepUntil(double seconds) override {
    if (seconds > now_) now_ = seconds;
  }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0;
};

}  // namespace engine
