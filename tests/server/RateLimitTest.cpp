/*
 * Runs RateLimiter on a clock moved by hand, so waits are exact and nothing sleeps. A RateRule is
 * a burst and a number of tokens per second, and each key has its own bucket that starts full.
 * TryTake takes tokens only if enough are there, CanTake just asks, and Charge takes them
 * regardless.
 */
#include "server/RateLimit.h"

#include "ManualScheduler.h"

#include <gtest/gtest.h>

namespace {

using server::Millis;
using server::RateLimiter;
using server::RateRule;

struct RateLimitTest : ::testing::Test {
  servertest::ManualScheduler clock;
};

TEST_F(RateLimitTest, BurstThenRefillAtTheRate) {
  RateLimiter limit(clock, RateRule{3, 2});  // 3 at once, then one every 500 ms
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limit.TryTake("a")) << i;
  EXPECT_FALSE(limit.TryTake("a"));
  EXPECT_TRUE(limit.TryTake("b")) << "keys are apart";
  EXPECT_EQ(limit.WaitMs("a"), 500);
  clock.Advance(Millis(499));
  EXPECT_FALSE(limit.TryTake("a"));
  clock.Advance(Millis(1));
  EXPECT_TRUE(limit.TryTake("a"));
  EXPECT_FALSE(limit.TryTake("a"));
  // A minute at 2 per second would earn 120 tokens, but the bucket holds 3.
  clock.Advance(Millis(60'000));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limit.TryTake("a")) << "refill stops at the burst, " << i;
  EXPECT_FALSE(limit.TryTake("a"));
}

TEST_F(RateLimitTest, RefusedTryTakesNothing) {
  RateLimiter limit(clock, RateRule{2, 1});
  EXPECT_FALSE(limit.TryTake("a", 3));
  // Takes the whole burst, which works only if the refused request for 3 left both tokens in
  // place.
  EXPECT_TRUE(limit.TryTake("a", 2));
}

// A failed attempt is charged after the fact and may run the bucket into debt.
TEST_F(RateLimitTest, ChargedFailuresCoolDown) {
  RateLimiter limit(clock, RateRule{2, 0.1});  // one back every 10 s
  EXPECT_TRUE(limit.CanTake("a"));
  limit.Charge("a");
  limit.Charge("a");
  limit.Charge("a");
  EXPECT_FALSE(limit.CanTake("a"));
  // Three charges on 2 tokens leave -1. Getting back to 1 takes 2 tokens, at 10 s each.
  EXPECT_EQ(limit.WaitMs("a"), 20'000);
  clock.Advance(Millis(19'999));
  EXPECT_FALSE(limit.CanTake("a"));
  clock.Advance(Millis(1));
  EXPECT_TRUE(limit.CanTake("a"));
  EXPECT_EQ(limit.WaitMs("a"), 0);
}

TEST_F(RateLimitTest, WaitIsEndlessWhenItCanNeverBeEarned) {
  // A burst of 0 can never hold a token however fast it refills; below, a rate of 0 never brings
  // back the one spent.
  RateLimiter none(clock, RateRule{0, 5});
  EXPECT_FALSE(none.TryTake("a"));
  EXPECT_EQ(none.WaitMs("a"), INT64_MAX);
  RateLimiter once(clock, RateRule{1, 0});
  EXPECT_TRUE(once.TryTake("a"));
  EXPECT_EQ(once.WaitMs("a"), INT64_MAX);
}

TEST_F(RateLimitTest, RefilledKeysAreForgotten) {
  RateLimiter limit(clock, RateRule{2, 1});
  for (int i = 0; i < 1000; ++i) limit.TryTake(std::to_string(i));
  EXPECT_EQ(limit.keys(), 1000u);
  clock.Advance(Millis(1000));  // each has earned its one token back
  // This call clears out the full buckets, and "fresh" remains because it has just spent a token.
  limit.TryTake("fresh");
  EXPECT_EQ(limit.keys(), 1u);
}

TEST_F(RateLimitTest, KeysInDebtAreBoundedLeastRecentFirst) {
  // The third argument caps the keys at 3. A token takes 1000 s to return and the clock stands
  // still, so no key is dropped for being full.
  RateLimiter limit(clock, RateRule{1, 0.001}, 3);
  for (const char* k : {"a", "b", "c"}) limit.TryTake(k);
  EXPECT_FALSE(limit.TryTake("a"));  // touches a: b is now the oldest
  limit.TryTake("d");
  EXPECT_EQ(limit.keys(), 3u);
  EXPECT_FALSE(limit.TryTake("a"));
  EXPECT_FALSE(limit.TryTake("c"));
  // Asked last, since bringing b back pushes out another key.
  EXPECT_TRUE(limit.TryTake("b")) << "b was dropped for d";
}

TEST_F(RateLimitTest, ForgetRestoresTheBurst) {
  RateLimiter limit(clock, RateRule{1, 0});
  EXPECT_TRUE(limit.TryTake("a"));
  // With a rate of 0, only forgetting the key can bring its token back.
  limit.Forget("a");
  limit.Forget("never seen");
  EXPECT_TRUE(limit.TryTake("a"));
}

}  // namespace
