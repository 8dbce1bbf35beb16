/*
 * Imitates an advert network with timers alone. Load makes a placement ready after the load time,
 * Show turns it into the one current advert, and Tick, Skip, Close or Abort lead to End, which
 * clears the state, starts the next load and reports the result. Initialize must run first, with a
 * TaskRunner in place, or no placement becomes ready.
 */
#include "net/sync/SimulatedAdvertisingService.h"

#include <utility>

using namespace std::chrono_literals;

const char* ToString(AdvertisingService::ShowResult result) {
  switch (result) {
    case AdvertisingService::ShowResult::Failed:
      return "Failed";
    case AdvertisingService::ShowResult::Skipped:
      return "Skipped";
    case AdvertisingService::ShowResult::Finished:
      return "Finished";
  }
  return "Unknown";
}

SimulatedAdvertisingService::SimulatedAdvertisingService(Options options) : options_(std::move(options)) {
  if (options_.placements.empty()) {
    options_.placements["rewardedVideo"] = Placement{15s, false};
    options_.placements["skippableVideo"] = Placement{5s, true};
  }
  for (const auto& [name, placement] : options_.placements) ready_[name] = false;
}

SimulatedAdvertisingService::~SimulatedAdvertisingService() {
  // The timer callbacks use this object, so none may stay scheduled after it is gone.
  countdown_.Cancel();
  for (auto& [name, handle] : loading_) handle.Cancel();
}

void SimulatedAdvertisingService::Initialize() {
  for (const auto& [name, placement] : options_.placements) Load(name);
}

void SimulatedAdvertisingService::Load(const std::string& placement) {
  TaskRunner* runner = TaskRunner::Instance();
  if (!runner) return;
  // A repeated load of the same placement restarts the wait instead of leaving two timers running.
  loading_[placement].Cancel();
  loading_[placement] = runner->RunForever(
      [this, placement] {
        // The runner would repeat the callback, so cancelling its own handle makes it a one-shot
        // timer.
        loading_[placement].Cancel();
        ready_[placement] = true;
        if (listener_) listener_->OnAdReady(placement);
      },
      std::chrono::duration_cast<TaskRunner::Duration>(options_.loadTime));
}

bool SimulatedAdvertisingService::IsReady(const std::string& placement) const {
  auto it = ready_.find(placement);
  // Nothing is ready while an advert is on screen, which also stops Show from starting a second
  // one over it.
  return it != ready_.end() && it->second && !showing_;
}

void SimulatedAdvertisingService::Show(const std::string& placement, const ShowOptions& options) {
  if (!IsReady(placement)) {
    if (listener_) {
      // A refused show reports the error and then a failed finish, so a listener waiting for the
      // finish is not left hanging.
      listener_->OnAdError("placement not ready: " + placement);
      listener_->OnAdFinish(placement, ShowResult::Failed);
    }
    return;
  }
  ready_[placement] = false;
  showing_ = placement;
  gamerSid_ = options.gamerSid;
  secondsLeft_ = static_cast<int>(options_.placements.at(placement).length.count());
  if (TaskRunner* runner = TaskRunner::Instance()) countdown_ = runner->RunForever([this] { Tick(); }, 1s);
  if (listener_) listener_->OnAdStart(placement);
  // A placement of zero length ends here, after OnAdStart, so the listener still gets the start
  // before the finish.
  if (secondsLeft_ <= 0) End(ShowResult::Finished);
}

bool SimulatedAdvertisingService::canSkip() const {
  return showing_ && options_.placements.at(*showing_).skippable;
}

void SimulatedAdvertisingService::Tick() {
  if (!showing_) return;
  // A 5-second advert ends on the fifth tick, when the count goes from 1 to 0.
  if (--secondsLeft_ <= 0) End(ShowResult::Finished);
}

void SimulatedAdvertisingService::Skip() {
  if (canSkip()) End(ShowResult::Skipped);
}

void SimulatedAdvertisingService::Close() {
  if (showing_) End(ShowResult::Skipped);
}

void SimulatedAdvertisingService::Abort(const std::string& message) {
  if (!showing_) return;
  if (listener_) listener_->OnAdError(message);
  End(ShowResult::Failed);
}

// Needs showing_ to be set, as it is dereferenced unchecked. The name is copied before the reset
// destroys it, and the state is cleared before the listener hears of the end.
void SimulatedAdvertisingService::End(ShowResult result) {
  countdown_.Cancel();
  const std::string placement = *showing_;
  showing_.reset();
  secondsLeft_ = 0;
  // The next advert of this placement loads while the listener handles this one.
  Load(placement);
  if (listener_) listener_->OnAdFinish(placement, result);
}
