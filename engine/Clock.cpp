/*
 * Measures time on the system's monotonic clock, counted from the SteadyClock's construction, so
 * changes to the wall clock do not disturb frame times.
 */
#include "engine/Clock.h"

#include <chrono>
#include <thread>

namespace engine {
namespace {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

SteadyClock::SteadyClock() : origin_(SteadySeconds()) {}

double SteadyClock::Now() { return SteadySeconds() - origin_; }

void SteadyClock::SleepUntil(double seconds) {
  double wait = seconds - Now();
  // A moment already past returns at once.
  if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

}  // namespace engine
