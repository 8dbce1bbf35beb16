// A countdown display: the time left in a label, the fraction left in a bar, and an
// action when it runs out. A negative duration is an endless countdown that never runs.
#pragma once

#include <functional>
#include <string>

#include "engine/Object.h"

namespace engine::ui {
class Label;
}
class ProgressBar;

namespace Tundrel {

class Timer : public engine::Component {
 public:
  engine::ui::Label* TimeLabel = nullptr;
  std::string TextIfNotRunning;
  std::string Template;  // "{m}:{s}", ...; empty shows "ERR"
  std::string Infinity;
  int InfinityFontSize = 120;
  bool isRunning = false;
  float PercentageLeft = 0;
  ProgressBar* TimerBar = nullptr;

  int _totalDuration = 0;   // seconds; 0: the duration
  double duration = 0;      // seconds
  double startedTime = 0;   // the engine's real time at the start
  double timeLeft = 0;      // seconds
  std::function<void()> timerDelegate;

  void StartTimer(double durationSeconds, std::function<void()> action, int totalDuration = 0);
  void StopTimer();

 protected:
  void Update() override;

 private:
  double Now() const;
};

}  // namespace Tundrel
