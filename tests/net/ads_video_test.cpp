// Video adverts: the simulated service's placements and countdown, and the manager's
// pending ids, kept until the server says "ok" and dropped on logout.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "net/sync/AdvertOverlay.h"
#include "net/sync/SimulatedAdvertisingService.h"
#include "net/sync/VideoAdsManager.h"
#include "tests/net/state_fixture.h"

using namespace nettest;
using namespace std::chrono_literals;

namespace {

// All callbacks write to one list, so a test can compare their order across kinds. The text of an
// error is dropped; only the fact that it came is kept.
class ServiceListener final : public AdvertisingService::Listener {
 public:
  void OnAdReady(const std::string& placement) override { calls.push_back("ready:" + placement); }
  void OnAdError(const std::string&) override { calls.push_back("error"); }
  void OnAdStart(const std::string& placement) override { calls.push_back("start:" + placement); }
  void OnAdFinish(const std::string& placement, AdvertisingService::ShowResult result) override {
    calls.push_back(std::string("finish:") + placement + ":" + ToString(result));
  }
  std::vector<std::string> calls;
};

// xxxxxxxx-xxxx-4xxx-[89ab]xxx-xxxxxxxxxxxx in lower-case hex.
bool IsGuidV4(const std::string& id) {
  // The length is checked first because the indexes 14 and 19 below rely on it.
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // The comparison works both ways: a dash missing at 8, 13, 18 or 23 fails, and so does a dash
    // anywhere else.
    if (dash != (id[i] == '-')) return false;
    if (!dash && !std::isxdigit(static_cast<unsigned char>(id[i])) ) return false;
    // isxdigit also accepts A to F, so upper case needs its own refusal.
    if (!dash && std::isupper(static_cast<unsigned char>(id[i]))) return false;
  }
  return id[14] == '4' && std::string("89ab").find(id[19]) != std::string::npos;
}

// Each placement is given its length and whether it can be skipped. Tests advance the clock
// slightly past these times, for example 3.1 s for the 3 s advert.
SimulatedAdvertisingService::Options QuickAdverts() {
  SimulatedAdvertisingService::Options options;
  options.gameId = "vesk-test";
  options.loadTime = 500ms;
  options.placements["rewardedVideo"] = {3s, false};
  options.placements["skippableVideo"] = {2s, true};
  return options;
}

class AdvertTest : public NetworkFixture {
 protected:
  AdvertTest() {
    network.Setup();
    service.Initialize();
  }
  // 0.6 s is just over the 500 ms load time. It is needed before the first advert and again before
  // a placement that has been shown can be used once more.
  void Ready() { Advance(0.6); }
  std::vector<std::string> Pending() const { return data.pendingVideoAds(); }

  SimulatedAdvertisingService service{QuickAdverts()};
};

class ServiceTest : public AdvertTest {
 protected:
  ServiceTest() { service.SetListener(&listener); }
  // `listener` belongs to the derived fixture and is destroyed before the base's `service`, which
  // would otherwise keep a pointer to a dead object.
  ~ServiceTest() override { service.SetListener(nullptr); }
  ServiceListener listener;
};

class ManagerTest : public AdvertTest {
 protected:
  ManagerTest() { ads.Setup(); }
  // Shows a rewarded advert and lets it play to its end.
  void WatchRewarded() {
    // A failed ASSERT returns from this helper only; the calling test carries on, so tests check
    // Pending() themselves afterwards.
    ASSERT_TRUE(ads.canShowRewardedAd());
    ads.ShowRewardedAd();
    Advance(3.1);
    ASSERT_FALSE(service.showing().has_value());
  }
  VideoAdsManager ads{service, network, data, users, true};
};

}  // namespace

TEST_F(ServiceTest, PlacementsGetReadyAfterLoadingAndAShownAdvertCountsDownToFinished) {
  EXPECT_FALSE(service.IsReady("rewardedVideo"));
  Ready();
  EXPECT_TRUE(service.IsReady("rewardedVideo"));
  EXPECT_TRUE(service.IsReady("skippableVideo"));
  // Drops the "ready" calls made while loading, so the later comparison starts with the advert
  // itself.
  listener.calls.clear();

  service.Show("rewardedVideo", {"acc-1"});
  EXPECT_EQ(service.showing(), "rewardedVideo");
  EXPECT_EQ(service.secondsLeft(), 3);
  EXPECT_EQ(service.gamerSid(), "acc-1");
  EXPECT_FALSE(service.canSkip());
  EXPECT_FALSE(service.IsReady("skippableVideo")) << "one advert at a time";
  // The seconds left are rounded up: after 1.05 s of 3 s, 1.95 s remain and 2 is shown. The
  // further 2.0 s bring the total to 3.05 s, just past the end.
  Advance(1.05);
  EXPECT_EQ(service.secondsLeft(), 2);
  service.Skip();  // not skippable: ignored
  EXPECT_TRUE(service.showing().has_value());
  Advance(2.0);
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"start:rewardedVideo", "finish:rewardedVideo:Finished"}));
  EXPECT_FALSE(service.IsReady("rewardedVideo")) << "the next one loads first";
  Ready();
  EXPECT_TRUE(service.IsReady("rewardedVideo"));
}

TEST_F(ServiceTest, SkippedClosedAbortedAndNotReadyAdverts) {
  // Nothing has loaded yet. The failure is reported as an error followed by a Failed finish, with
  // no start, so a caller waiting for the finish is still answered.
  service.Show("rewardedVideo", {});
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"error", "finish:rewardedVideo:Failed"}));
  Ready();
  listener.calls.clear();

  service.Show("skippableVideo", {});
  service.Skip();
  service.Show("rewardedVideo", {});
  // Close ends even the rewarded advert, which Skip would ignore, and reports it as Skipped. Both
  // placements have now been used, so the wait that follows yields two "ready" calls.
  service.Close();
  Ready();
  service.Show("rewardedVideo", {});
  service.Abort("player lost");
  // A placement that was never configured fails like one that is not ready: an error, then Failed.
  service.Show("bannerVideo", {});
  EXPECT_EQ(listener.calls,
            (std::vector<std::string>{"start:skippableVideo", "finish:skippableVideo:Skipped", "start:rewardedVideo",
                                      "finish:rewardedVideo:Skipped", "ready:skippableVideo", "ready:rewardedVideo",
                                      "start:rewardedVideo", "error", "finish:rewardedVideo:Failed", "error",
                                      "finish:bannerVideo:Failed"}));
}

TEST_F(ManagerTest, SetupTurnsTheServicesDebugModeOnInDebugBuilds) { EXPECT_TRUE(service.debugMode()); }

TEST_F(ManagerTest, AFinishedAdvertOfflineIsStoredAndReportedOnceOnline) {
  Ready();
  WatchRewarded();
  ASSERT_EQ(Pending().size(), 1u);
  const std::string id = Pending()[0];
  EXPECT_TRUE(IsGuidV4(id)) << id;

  // The advert finished while offline, so its id waited in the pending list; going online is what
  // sends the report.
  GoOnline();
  std::optional<Message> report = Server().Last("watched_video_ad");
  ASSERT_TRUE(report);
  EXPECT_EQ(report->payload, (Json{{"uid", id}}));
  Server().Reply(*report, "ok");
  EXPECT_TRUE(Pending().empty());
}

TEST_F(ManagerTest, IdsStayUntilTheServerSaysOk) {
  GoOnline();
  Ready();
  WatchRewarded();
  ASSERT_EQ(Server().Count("watched_video_ad"), 1u);
  // An error reply counts as an answer but not as an acknowledgement, so the id stays for the next
  // attempt.
  Server().Reply(*Server().Last("watched_video_ad"), "error", Json{{"code", 0}});
  ASSERT_EQ(Pending().size(), 1u);

  // The next advert reports both; the first times out, the second is acknowledged.
  Ready();
  WatchRewarded();
  ASSERT_EQ(Pending().size(), 2u);
  // Takes the last two messages sent, so nothing else may be sent after the reports; the event
  // names are asserted to make sure of that.
  const std::vector<Message> reports(Server().sent.end() - 2, Server().sent.end());
  ASSERT_EQ(reports[0].event, "watched_video_ad");
  ASSERT_EQ(reports[1].event, "watched_video_ad");
  EXPECT_EQ(reports[0].payload["uid"], Pending()[0]);
  EXPECT_EQ(reports[1].payload["uid"], Pending()[1]);
  const std::string kept = Pending()[0];
  // Only the second report is acknowledged, which shows that ids are removed by value and not from
  // the front of the list. The first report then runs out of time within the 10.1 s.
  Server().Reply(reports[1], "ok");
  Advance(10.1);
  EXPECT_EQ(Pending(), (std::vector<std::string>{kept}));
}

TEST_F(ManagerTest, LogoutClearsThePendingIds) {
  Ready();
  WatchRewarded();
  ASSERT_EQ(Pending().size(), 1u);
  users.Logout();
  EXPECT_TRUE(Pending().empty());
  // The stored copy is emptied as well, so the ids cannot come back from the cache. The key stays,
  // holding an empty list.
  EXPECT_EQ(persistence.GetRaw(PendingVideoAds::CacheKey), R"({"ids":[]})");
}

TEST_F(ManagerTest, ASkippedAdvertStoresNothingButRunsTheRememberedCallback) {
  Ready();
  int continued = 0;
  ads.ShowSkippableAdIfAvailable([&] { ++continued; });
  // The callback waits for the advert to end: it has not run after the show, and runs once when
  // the advert is skipped.
  EXPECT_EQ(continued, 0);
  service.Skip();
  EXPECT_EQ(continued, 1);
  EXPECT_TRUE(Pending().empty());
  Ready();
  ads.ShowSkippableAdIfAvailable([&] { ++continued; });
  Advance(2.1);
  EXPECT_EQ(continued, 2) << "a finished skippable advert continues too";
  EXPECT_EQ(Pending().size(), 1u) << "and credits like any finished advert";
}

TEST_F(ManagerTest, WithoutAReadySkippableAdvertTheCallbackRunsAtOnce) {
  int continued = 0;
  EXPECT_FALSE(ads.canShowSkippableAd());
  // Ready() is left out on purpose: with nothing loaded, the callback runs inside this call and no
  // advert starts.
  ads.ShowSkippableAdIfAvailable([&] { ++continued; });
  EXPECT_EQ(continued, 1);
  EXPECT_FALSE(service.showing().has_value());
}

TEST_F(ManagerTest, TheRewardedAdvertIsCreditedToTheCurrentAccount) {
  QXNetwork::Account account;
  account.uid = "acc-77";
  // The account has to be known before the advert is shown, because its id is handed over with the
  // show request.
  users.OnAccountUpdate(account);
  Ready();
  ads.ShowRewardedAd();
  EXPECT_EQ(service.gamerSid(), "acc-77");
}

TEST_F(ServiceTest, TheOverlayShowsTheCountdownWhileAnAdvertPlaysAndItsCloseButtonEndsIt) {
  AdvertOverlay& overlay = AdvertOverlay::Create(*engine, service);
  Ready();
  EXPECT_FALSE(overlay.shown());
  service.Show("rewardedVideo", {});
  Frames(1);
  EXPECT_TRUE(overlay.shown());
  EXPECT_EQ(overlay.countdown->DisplayText(), "3");
  // After another second at most 2 s remain, which rounds up to 2.
  Advance(1.0);
  EXPECT_EQ(overlay.countdown->DisplayText(), "2");
  // This advert cannot be skipped, so the button has to end it by closing; a call to Skip would be
  // ignored and the overlay would stay.
  ASSERT_TRUE(overlay.closeButton->Press());
  Frames(1);
  EXPECT_FALSE(overlay.shown());
  ASSERT_FALSE(listener.calls.empty());
  EXPECT_EQ(listener.calls.back(), "finish:rewardedVideo:Skipped");

  Ready();
  service.Show("skippableVideo", {});
  Frames(1);
  ASSERT_TRUE(overlay.closeButton->Press());
  EXPECT_EQ(listener.calls.back(), "finish:skippableVideo:Skipped");
}
