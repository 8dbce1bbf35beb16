// Coins that the server credits: a finished advert and a claimed daily reward, seen in what
// the client stores and in the balance it shows.
#include <gtest/gtest.h>

#include "tests/e2e/ClientRecords.h"
#include "tests/e2e/OnlineFixture.h"

namespace e2e {
namespace {

constexpr int kStart = 300;
constexpr int kAdvert = 25;
constexpr int kStack = 10;

class CoinsTest : public OnlineFixture {
 protected:
  // Stacks of the daily reward every second, at most three: claimable almost at once.
  nlohmann::json ServerSettings() const override {
    return {{"starting_coins", kStart},
            {"configuration",
             {{"video_ads", {{"reward", {{"coins", kAdvert}}}}},
              {"daily_reward", {{"stack_value", {{"coins", kStack}}}, {"max_stacks", 3}, {"interval", 1}}}}}};
  }
};

// With skippable adverts switched on, one plays before a single-player game; played to its
// end it is reported and credited once, and the id is dropped after the server's "ok".
const char* const kStartGameAfterAdvert =
    "waitfor Language_English 20\n"
    "wait 1\n"
    "press Language_English\n"
    "# the simulated service needs a moment to have an advert ready\n"
    "waitfor PlayButton 20\n"
    "wait 3\n"
    "press PlayButton\n"
    "waitfor SingleplayerButton 20\n"
    "wait 1\n"
    "press SingleplayerButton\n"
    "waitfor StartButton 20\n"
    "wait 1\n"
    "press StartButton\n"
    "wait 50\n";

class AdvertTest : public CoinsTest {
 protected:
  ClientInstance& StartAdvertClient() { return StartClient(kStartGameAfterAdvert, {}, {"--set", "skippable_ads=true"}); }

  // Plays the advert to its end and waits for the credit; the client is stopped after it.
  void WatchAdvertUntilCredited(ClientInstance& client) {
    ASSERT_TRUE(client.log().WaitFor("to NetworkState.Online", kConnectTimeout));
    ASSERT_TRUE(ProfileArrives(client));
    ASSERT_TRUE(Eventually([&] { return CoinsOf(client) == kStart + kAdvert; }, 40s))
        << "coins " << CoinsOf(client).value_or(-1);
    ASSERT_TRUE(Eventually(
        [&] {
          std::optional<nlohmann::json> pending = client.Stored("pending-video-ad-ids");
          return pending && pending->contains("ids") && (*pending)["ids"].empty();
        },
        10s))
        << "the advert id is still pending";
    EXPECT_FALSE(client.log().Find("Video ad show result")) << "the advert did not finish";
    EXPECT_TRUE(client.log().Find("watched_video_ad"));
    // Credited once: the id is not reported again and nothing else adds to it.
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(CoinsOf(client), kStart + kAdvert);
    client.Stop();
  }
};

TEST_F(AdvertTest, FinishedAdvertIsCreditedOnceAndItsIdDropped) {
  WatchAdvertUntilCredited(StartAdvertClient());
}

TEST_F(AdvertTest, FinishedAdvertShowsInTheCoinBalance) {
  ClientInstance& client = StartAdvertClient();
  ASSERT_NO_FATAL_FAILURE(WatchAdvertUntilCredited(client));
  // The same installation started again opens on the menu with the new balance.
  ClientInstance& again = StartClient("waitfor " + std::to_string(kStart + kAdvert) + " 30\n", client.dataDir());
  EXPECT_EQ(again.Wait(40s), 0) << again.Output();
}

TEST_F(CoinsTest, InfoBarShowsTheGuestsCoinsAndConnection) {
  ClientInstance& client = StartClient(
      "waitfor Language_English 20\n"
      "wait 1\n"
      "press Language_English\n"
      "waitfor " + std::to_string(kStart) + " 30\n" +
      "waitfor Icon [sprite=network_ok] 30\n"
      "wait 0.5\n"
      "# the network button's dialog tells the state\n"
      "press NetworkButton\n"
      "waitfor Connected 10\n");
  EXPECT_EQ(client.Wait(40s), 0) << client.Output();
}

TEST_F(CoinsTest, ClaimedDailyRewardRaisesTheCoinsShown) {
  ClientInstance& client = StartClient(
      "waitfor Language_English 20\n"
      "wait 1\n"
      "press Language_English\n"
      "# online, and three stacks accumulated\n"
      "waitfor Icon [sprite=network_ok] 30\n"
      "wait 4\n"
      "press ClaimRewardButton\n"
      "waitfor " + std::to_string(kStart + 3 * kStack) + " 20\n");
  EXPECT_EQ(client.Wait(40s), 0) << client.Output();
  EXPECT_EQ(CoinsOf(client), kStart + 3 * kStack);
  EXPECT_TRUE(client.log().Find("claim_daily_reward"));
}

}  // namespace
}  // namespace e2e
