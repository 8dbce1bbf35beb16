// The minute-by-minute hand-over of bot-game results: only while online, only what is
// stored, removed only on "ok", and results recorded meanwhile are kept.
#include <gtest/gtest.h>

#include <optional>

#include "net/records/Stat.h"
#include "net/sync/SyncManager.h"
#include "tests/net/state_fixture.h"

using namespace nettest;

namespace {

class SyncTest : public NetworkFixture {
 protected:
  // Setup runs here, so the minute the first test measures is already counting when the test body
  // begins.
  SyncTest() {
    network.Setup();
    sync.Setup();
  }

  // Reads storage directly, without going through the manager. An empty optional means the key was
  // removed, which is not the same as a stored delta of zeros.
  std::optional<QXNetwork::OfflineStats> Delta() const {
    return persistence.GetValue<QXNetwork::OfflineStats>(QXNetwork::OfflineStats::DeltaCacheKey);
  }
  // Stores one finished game: `lose` false adds a win, true adds a loss. One call of each for a
  // level gives {1, 1}.
  void Record(eGameType level, bool lose) {
    ZKGameMode mode{};
    mode.gameType = level;
    data.RecordStat(mode, lose);
  }

  // Built after the base fixture and destroyed before it, so whatever the fixture owns outlives
  // it.
  SyncManager sync{network, persistence};
};

}  // namespace

TEST_F(SyncTest, HandsTheDeltaOverAMinuteAfterSetUpAndRemovesItOnOk) {
  GoOnline();
  Record(eGameType_Single2, false);
  Record(eGameType_Single2, true);
  // 59.9 s and then 0.2 s more bracket the minute: no push at 59.9, one by 60.1.
  Advance(59.9);
  EXPECT_EQ(Server().Count("offline_stats"), 0u);
  Advance(0.2);
  std::optional<Message> push = Server().Last("offline_stats");
  ASSERT_TRUE(push);
  QXNetwork::OfflineStats expected;
  expected.level2 = {1, 1};
  EXPECT_EQ(push->payload, QXNetwork::ToJson(QXNetwork::OfflineStatsRequest{expected}));
  Server().Reply(*push, "ok");
  EXPECT_FALSE(Delta().has_value());
}

TEST_F(SyncTest, ResultsRecordedWhileThePushWaitsAreKept) {
  GoOnline();
  Record(eGameType_Single0, false);
  Record(eGameType_Single4, true);
  sync.AttemptSync();
  std::optional<Message> push = Server().Last("offline_stats");
  ASSERT_TRUE(push);
  // Two more games finish before the server answers.
  Record(eGameType_Single0, false);
  Record(eGameType_Single1, true);
  // The push carried level0 {1, 0} and level4 {0, 1}. Storage now holds level0 {2, 0}, level1 {0,
  // 1} and level4 {0, 1}, so taking off what was sent leaves level0 {1, 0} and level1 {0, 1}.
  Server().Reply(*push, "ok");
  std::optional<QXNetwork::OfflineStats> left = Delta();
  ASSERT_TRUE(left.has_value());
  QXNetwork::OfflineStats expected;
  expected.level0 = {1, 0};
  expected.level1 = {0, 1};
  EXPECT_EQ(*left, expected);
}

TEST_F(SyncTest, AnErrorOrALateReplyKeepsTheDelta) {
  GoOnline();
  Record(eGameType_Single3, false);
  sync.AttemptSync();
  Server().Reply(*Server().Last("offline_stats"), "error", Json{{"code", 0}});
  ASSERT_TRUE(Delta().has_value());
  sync.AttemptSync();
  // The second push gets no answer at all, and the delta must outlast the wait.
  Advance(10.1);
  ASSERT_TRUE(Delta().has_value());
  // Still one win after two failed attempts: a retry neither drops nor doubles the result.
  EXPECT_EQ(Delta()->level3.wins, 1);
}

TEST_F(SyncTest, NothingIsSentWhenNothingIsStoredOrTheStateIsNotOnline) {
  // Something has to be stored first, otherwise the zero count below would not show that the
  // connection state held the push back.
  Record(eGameType_Single1, false);
  users.SetUser(User("tok-1"));
  sync.AttemptSync();  // connecting
  Server().Open();
  sync.AttemptSync();  // joining
  EXPECT_EQ(Server().Count("offline_stats"), 0u);
  AcceptJoin();
  persistence.Remove(QXNetwork::OfflineStats::DeltaCacheKey);
  sync.AttemptSync();
  EXPECT_EQ(Server().Count("offline_stats"), 0u);
}

TEST_F(SyncTest, ADeltaZeroedByALogoutIsRemovedWhenTheOldPushIsAcknowledged) {
  GoOnline();
  Record(eGameType_Single0, true);
  sync.AttemptSync();
  std::optional<Message> push = Server().Last("offline_stats");
  ASSERT_TRUE(push);
  // Storage now holds less than the push carried: 0 losses against 1. The acknowledgement must
  // remove the key and not leave a remainder of -1.
  data.cachedOfflineStats(QXNetwork::OfflineStats{});  // what logout stores
  Server().Reply(*push, "ok");
  EXPECT_FALSE(Delta().has_value());
}
