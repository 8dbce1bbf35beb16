// The daily-reward timer: stacks, progress and countdown text at the boundary times, the
// cases without a timer, and when it is recomputed.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/TaskRunner.h"
#include "app/events/UIEvents.h"
#include "app/persistence/DataManager.h"
#include "app/persistence/PersistenceManager.h"
#include "engine/Engine.h"
#include "engine/NullBackend.h"
#include "engine/Preferences.h"
#include "engine/i18n/Localization.h"
#include "net/records/Configuration.h"
#include "net/sync/RewardsManager.h"
#include "net/user/UserManager.h"

using namespace std::chrono_literals;

namespace {

using SysTime = std::chrono::system_clock::time_point;

// Drives a RewardsManager with a hand-set clock and reads back the amount, progress and text it
// derives from the last claim and the configured interval. A test places the claim with
// ClaimedAgo, may change the interval, and then calls UpdateTarget() itself or, after Setup(),
// lets user changes and engine frames do it. The helpers write to the same data and user managers
// that the rewards manager was given. The subscription made in the constructor counts the update
// events.
class RewardsTest : public ::testing::Test {
 protected:
  RewardsTest() {
    token_ = UIEvents::Rewards::OnUpdate().Subscribe([this] { ++updates; });
  }
  // The event does not belong to the fixture and its handler holds `this`, so it has to be removed
  // before the members are destroyed.
  ~RewardsTest() override { UIEvents::Rewards::OnUpdate().Unsubscribe(token_); }

  // The current profile's reward timestamp set `ago` before the fixed now.
  void ClaimedAgo(std::chrono::seconds ago) {
    QXNetwork::Profile profile = users.currentUser()->profile;
    QXNetwork::DateTime stamp;
    // The system clock may tick finer than microseconds, and the standard library converts to a
    // coarser unit only through an explicit cast.
    stamp.time = std::chrono::time_point_cast<std::chrono::microseconds>(now - ago);
    profile.dailyRewardTimestamp = stamp;
    // Going through the user manager also announces the change, which is enough to recompute the
    // timer once Setup() has run.
    users.OnProfileUpdate(profile);
  }
  void Interval(std::int64_t seconds) {
    QXNetwork::Configuration c = QXNetwork::Configuration::DefaultConfiguration();
    c.dailyReward.interval = seconds;
    data.configuration(c);
  }

  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>(std::make_unique<engine::NullBackend>());
  std::unique_ptr<engine::Preferences> prefs = engine::Preferences::InMemory();
  // The callback drops the tasks it is handed, so work deferred through it does not run in these
  // tests.
  PersistenceManager persistence{*prefs, [](std::function<void()>) {}};
  DataManager data{persistence};
  UserManager users{persistence, data};
  SysTime now = std::chrono::sys_days{std::chrono::year{2024} / 5 / 1} + 12h;
  // The clock lambda reads `now` on each call, so a test moves time by changing that member.
  // Without a localization the texts come out as bare term keys.
  RewardsManager rewards{data, users, nullptr, [this] { return now; }};
  int updates = 0;

 private:
  QXEvent<>::Token token_ = 0;
};

// A negative `elapsed` puts the claim ahead of the clock. `progress` is the share of the time
// needed for all stacks, 24 hours with the defaults.
struct BoundaryCase {
  const char* name;
  std::chrono::seconds elapsed;
  int amount;
  std::string description;
  float progress;
};

class RewardsBoundaryTest : public RewardsTest, public ::testing::WithParamInterface<BoundaryCase> {};

}  // namespace

// The amount is the number of whole intervals times 10, with at most 6 stacks: 23 hours hold 5
// intervals and give 50, while 30 hours hold 7 and stop at 60. Before the first stack the text
// counts down to it, so 3:59 leaves 0:01:00. A claim 2 hours ahead leaves 4 + 2 hours, with
// progress held at 0.
TEST_P(RewardsBoundaryTest, StacksGrowEveryIntervalUpToTheMost) {
  ClaimedAgo(GetParam().elapsed);
  rewards.UpdateTarget();
  EXPECT_EQ(rewards.rewardAmount, GetParam().amount);
  EXPECT_EQ(rewards.timerDescription, GetParam().description);
  EXPECT_NEAR(rewards.timerProgress, GetParam().progress, 1e-4);
}

// The defaults: 10 coins a stack, 6 stacks, 4 hours each.
INSTANTIATE_TEST_SUITE_P(
    Defaults, RewardsBoundaryTest,
    ::testing::Values(BoundaryCase{"JustClaimed", 0s, 0, "4:00:00", 0.0f},
                      BoundaryCase{"ThreeFiftyNine", 3h + 59min, 0, "0:01:00", (3 * 60 + 59) / (24.0f * 60)},
                      BoundaryCase{"FourHours", 4h, 10, "rewards_claim_title", 4 / 24.0f},
                      BoundaryCase{"TwentyThreeHours", 23h, 50, "rewards_claim_title", 23 / 24.0f},
                      BoundaryCase{"TwentyFourHours", 24h, 60, "rewards_claim_title", 1.0f},
                      BoundaryCase{"ThirtyHours", 30h, 60, "rewards_claim_title", 1.0f},
                      BoundaryCase{"AheadOfThisClock", -2h, 0, "6:00:00", 0.0f}),
    [](const ::testing::TestParamInfo<BoundaryCase>& info) { return std::string(info.param.name); });

TEST_F(RewardsTest, WithoutATimestampThereIsNoTimer) {
  // A stale amount is planted so that the zero below proves a reset and not just an untouched
  // default.
  rewards.rewardAmount = 5;
  rewards.UpdateTarget();
  EXPECT_EQ(rewards.rewardAmount, 0);
  EXPECT_EQ(rewards.timerProgress, 0.0f);
  EXPECT_EQ(rewards.timerDescription, "...");
  EXPECT_EQ(updates, 1);
}

TEST_F(RewardsTest, AnIntervalOfZeroOrLessOffersNoStacks) {
  // Thirty hours would give the full reward at the default interval, so the zeros below come from
  // the interval alone.
  ClaimedAgo(30h);
  for (std::int64_t interval : {0, -14400}) {
    Interval(interval);
    rewards.UpdateTarget();
    EXPECT_EQ(rewards.rewardAmount, 0) << interval;
    EXPECT_EQ(rewards.timerProgress, 0.0f) << interval;
    EXPECT_EQ(rewards.timerDescription, "...") << interval;
  }
}

TEST_F(RewardsTest, TheClaimTermIsShownInTheCurrentLanguage) {
  engine::Localization localization;
  ASSERT_TRUE(localization.LoadTable(
      R"({"code": "en", "name": "English", "nativeName": "English", "terms": {"rewards_claim_title": "Claim!"}})"));
  // The fixture's own manager has no localization, so a second one is built on the same data,
  // users and clock.
  RewardsManager localized{data, users, &localization, [this] { return now; }};
  // Five hours is past the first four-hour stack, so the claim term replaces the countdown.
  ClaimedAgo(5h);
  localized.UpdateTarget();
  EXPECT_EQ(localized.timerDescription, "Claim!");
}

TEST_F(RewardsTest, RecomputesEverySecondAndOnEveryUserChange) {
  // Setup() has to come before the claim, or the profile change would not reach the manager.
  rewards.Setup();
  ClaimedAgo(3h + 59min + 58s);  // a profile update is a user change
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(rewards.timerDescription, "0:00:02");
  // The reward clock and the engine's time are separate. This brings the claim to exactly 4 hours,
  // but the timer notices only when the engine has run a second: 20 frames of 0.05.
  now += 2s;
  for (int i = 0; i < 20; ++i) engine->Step(0.05);  // one second
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(rewards.rewardAmount, 10);
}

TEST(RewardsFormatHour, ShowsHoursOfTheDayAndPaddedMinutesAndSeconds) {
  EXPECT_EQ(RewardsManager::FormatHour(3h + 5min + 9s), "3:05:09");
  // Hours wrap at 24, so 26 becomes 2. They are not padded, unlike minutes and seconds, and a
  // negative duration shows as zero.
  EXPECT_EQ(RewardsManager::FormatHour(26h), "2:00:00");
  EXPECT_EQ(RewardsManager::FormatHour(59s), "0:00:59");
  EXPECT_EQ(RewardsManager::FormatHour(-5s), "0:00:00");
}
