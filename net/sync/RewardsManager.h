// The daily-reward timer the main menu shows: how many coins can be claimed now, how far
// the stacks have grown, and the text of the countdown to the first stack. Recomputed every
// second and whenever the user changes.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "app/TaskRunner.h"

namespace engine {
class Localization;
}

class DataManager;
class UserManager;

class RewardsManager {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // `now` gives the current UTC time (the system clock unless a test passes its own);
  // `localization` may be null: term keys are shown as they stand.
  RewardsManager(DataManager& data, UserManager& users, const engine::Localization* localization,
                 Clock now = nullptr);
  ~RewardsManager();
  RewardsManager(const RewardsManager&) = delete;
  RewardsManager& operator=(const RewardsManager&) = delete;

  void Setup();
  // Recomputes the three members below, then raises UIEvents::Rewards::OnUpdate.
  void UpdateTarget();

  int rewardAmount = 0;                  // coins claimable now
  std::string timerDescription = "...";  // the claim term, or the time left to the first stack
  float timerProgress = 0.0f;            // 0..1 of the way to the most stacks

  // "H:MM:SS" with the hours of the day (whole days are not shown).
  static std::string FormatHour(std::chrono::seconds timeLeft);

 private:
  DataManager& data_;
  UserManager& users_;
  const engine::Localization* localization_;
  Clock now_;
  TaskRunner::Handle timer_;
  bool subscribed_ = false;
};
