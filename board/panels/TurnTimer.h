// The turn clock of the side panel. The game scene puts the toolkit's countdown timer
// behind it; the panel only restarts it at every turn.
#pragma once

#include <functional>

class ITurnTimer {
 public:
  virtual ~ITurnTimer() = default;
  // A countdown of `seconds` that runs `action` at zero; a negative span shows the
  // no-limit look and never runs. `totalDuration` (0: the span) is what a full bar means.
  virtual void StartTimer(double seconds, std::function<void()> action, int totalDuration) = 0;
};
