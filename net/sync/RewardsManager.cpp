/*
 * Works out the daily reward from the configured rule, the current user's reward timestamp and the
 * clock. Setup makes UpdateTarget run on each user update and on a one-second timer; it rewrites
 * the three public fields and then raises an event without arguments, so listeners read the fields
 * themselves. The destructor undoes both registrations, since both call back into this object.
 */
#include "net/sync/RewardsManager.h"

#include <algorithm>
#include <cstdio>

#include "app/events/UIEvents.h"
#include "app/persistence/DataManager.h"
#include "engine/i18n/Localization.h"
#include "net/user/UserManager.h"

using namespace std::chrono_literals;

RewardsManager::RewardsManager(DataManager& data, UserManager& users, const engine::Localization* localization,
                               Clock now)
    : data_(data), users_(users), localization_(localization), now_(std::move(now)) {
  if (!now_) now_ = [] { return std::chrono::system_clock::now(); };
}

RewardsManager::~RewardsManager() {
  timer_.Cancel();
  if (subscribed_) UIEvents::User::OnUpdate().Unsubscribe(this, &RewardsManager::UpdateTarget);
}

void RewardsManager::Setup() {
  UIEvents::User::OnUpdate().Subscribe(this, &RewardsManager::UpdateTarget);
  subscribed_ = true;
  // Without a TaskRunner there is no timer, and only user updates trigger a recalculation.
  if (TaskRunner* runner = TaskRunner::Instance()) timer_ = runner->RunForever([this] { UpdateTarget(); }, 1s);
}

std::string RewardsManager::FormatHour(std::chrono::seconds timeLeft) {
  // Negative time prints as 0:00:00. Hours wrap at 24, so 90061 seconds, a day and 1:01:01, prints
  // as 1:01:01.
  const long long total = std::max<long long>(0, timeLeft.count());
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", (total / 3600) % 24, (total / 60) % 60, total % 60);
  return text;
}

void RewardsManager::UpdateTarget() {
  const QXNetwork::Configuration::DailyReward rule = data_.configuration().dailyReward;
  const std::optional<QXNetwork::DateTime>& timestamp = users_.currentUser()->profile.dailyRewardTimestamp;
  // Without a timestamp there is no timer; an interval of zero or less would divide by
  // zero and offers no stacks either.
  if (!timestamp || rule.interval <= 0) {
    rewardAmount = 0;
    timerProgress = 0.0f;
    timerDescription = "...";
  } else {
    using Micros = std::chrono::microseconds;
    const Micros elapsed = std::chrono::duration_cast<Micros>(now_() - timestamp->time);
    const Micros span = std::chrono::duration_cast<Micros>(std::chrono::seconds(rule.interval));
    // Only whole intervals earn coins, while progress grows smoothly. With an interval of 3600, at
    // most 3 stacks and 2 coins each, 9000 elapsed seconds give 2 stacks, 4 coins and a progress
    // of 9000 / 10800, about 0.83.
    const long long maxStacks = std::max<std::int32_t>(0, rule.maxStacks);
    // A timestamp ahead of this device's clock counts as no time elapsed yet.
    const long long stacks = std::clamp<long long>(elapsed / span, 0, maxStacks);
    rewardAmount = static_cast<int>(stacks * rule.stackValue.coins);
    const double full = static_cast<double>(maxStacks) * static_cast<double>(span.count());
    // With no stacks allowed the full span is zero, and progress is set to 1 instead of dividing
    // by it.
    timerProgress = full > 0 ? static_cast<float>(std::clamp(static_cast<double>(elapsed.count()) / full, 0.0, 1.0))
                             : 1.0f;
    if (rewardAmount >= 1) {
      timerDescription = localization_ ? localization_->Get(engine::Term("rewards_claim_title"))
                                       : std::string(engine::Term("rewards_claim_title"));
    } else {
      // Also reached when the rule grants no coins; the remainder can then be negative, which
      // FormatHour shows as zero.
      timerDescription = FormatHour(std::chrono::duration_cast<std::chrono::seconds>(span - elapsed));
    }
  }
  UIEvents::Rewards::OnUpdate().Trigger();
}
