/*
 * Counts down against a stored start time. StartTimer records the duration and action; Update then
 * works out what is left, writes the label and bar, and at zero stops and runs the action. Reading
 * the clock instead of adding up frame steps keeps slow frames from causing drift.
 */
#include "ui/bindings/Timer.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/ui/Label.h"
#include "ui/bindings/ProgressBar.h"
#include "ui/bindings/TD_FormatHelpers.h"

namespace Tundrel {

double Timer::Now() const { return engine().time().realTime; }

void Timer::StartTimer(double durationSeconds, std::function<void()> action, int totalDuration) {
  if (durationSeconds < 0) {
    isRunning = false;
    if (TimeLabel) {
      TimeLabel->SetText(Infinity);
      TimeLabel->fontSize = static_cast<float>(InfinityFontSize);
    }
    if (TimerBar) TimerBar->value = 1.0f;
    return;
  }
  timerDelegate = std::move(action);
  duration = durationSeconds;
  _totalDuration = totalDuration;
  startedTime = Now();
  timeLeft = duration;
  isRunning = true;
}

void Timer::StopTimer() {
  isRunning = false;
  if (TimeLabel) TimeLabel->SetText(TextIfNotRunning);
}

void Timer::Update() {
  if (!isRunning) return;
  timeLeft = duration - (Now() - startedTime);
  // Whole seconds only: 9.8 left shows as 9, and the bar moves in steps.
  const double secondsLeft = std::trunc(timeLeft);
  if (TimeLabel)
    TimeLabel->SetText(Template.empty() ? "ERR"
                                        : TD_FormatHelpers::FormatGeneralUseTimer(static_cast<long long>(secondsLeft),
                                                                                  Template));
  // A separate total lets a countdown begin partway: 30 left of 120 gives 0.25.
  const double total = _totalDuration != 0 ? _totalDuration : std::trunc(duration);
  PercentageLeft = total > 0 ? static_cast<float>(secondsLeft / total) : 0.0f;
  if (TimerBar) TimerBar->value = PercentageLeft;
  if (timeLeft <= 0) {
    // Stopping comes first, so an action that calls StartTimer again is not undone.
    StopTimer();
    if (timerDelegate) {
      // Run from a copy, because such a restart replaces timerDelegate while the action is
      // executing.
      auto action = timerDelegate;
      action();
    }
  }
}

}  // namespace Tundrel
