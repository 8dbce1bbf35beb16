// The global channel on our Phoenix client over an in-process transport: topic and join
// payload, the server's data reaching the delegate, delegate replacement, and the five
// pushes with their reply handling.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/global/GlobalChannel.h"
#include "tests/net/state_fixture.h"

using namespace nettest;

namespace {

// Checks a GlobalChannel from both ends: what it sends, and what it makes of the server's answers
// and events. Recorder writes delegate callbacks as short strings of a kind and one telling value,
// and keeps whole profiles and leaderboards where one value is not enough. The fixture connects a
// socket over a fake transport, and Joined hands out a channel whose join is already answered and
// wiped from the record. From there a test injects server events or reads the last push by event
// name, replies to it or lets time pass, and compares the results. Timeouts come from stepping the
// engine, not from waiting.
class Recorder final : public GlobalChannel::Delegate {
 public:
  void OnJoin(QXChannel&, const Json& response) override { calls.push_back("join:" + response.dump()); }
  void OnJoinError(QXChannel&, const ChannelError& error) override {
    calls.push_back("joinError:" + CodeName(error.code));
  }
  void OnError(QXChannel&) override { calls.push_back("error"); }
  void OnClose(QXChannel&) override { calls.push_back("close"); }
  void OnConfiguration(const QXNetwork::Configuration& c) override {
    calls.push_back("configuration:" + std::to_string(c.dailyReward.interval));
  }
  void OnLeaderboards(const QXNetwork::LeaderboardData& l) override {
    calls.push_back("leaderboard:" + std::to_string(l.global.entries.size()));
    boards.push_back(l);
  }
  // A missing username is recorded as "-", so it can be told from an empty one.
  void OnAccountData(const QXNetwork::Account& a) override { calls.push_back("account:" + a.username.value_or("-")); }
  // The string holds no value, so tests read the copy in profiles when the contents matter.
  void OnProfileData(const QXNetwork::Profile& p) override { profiles.push_back(p); calls.push_back("profile"); }
  void OnCostsData(const QXNetwork::CostsData& c) override {
    calls.push_back("costs:" + std::to_string(c.game.room.coins));
  }
  void OnMetrics(const QXNetwork::OnlineMetrics& m) override { calls.push_back("metrics:" + std::to_string(m.rooms)); }

  std::vector<std::string> calls;
  std::vector<QXNetwork::Profile> profiles;
  std::vector<QXNetwork::LeaderboardData> boards;
};

class GlobalChannelTest : public ::testing::Test {
 protected:
  // The order matters: the transport that Latest returns comes from the connection attempt, so
  // Open has to follow Connect.
  GlobalChannelTest() {
    socket = NetworkState::MakeSocketFactory(transports)("ws://127.0.0.1:4000/socket", "tok");
    socket->Connect();
    transports->Latest()->Open();
  }

  // Answers the join with ok and then clears the recorder, so tests compare only what came after.
  // Tests about the join itself build their channel by hand instead.
  std::unique_ptr<GlobalChannel> Joined(const std::string& profileId = "abc") {
    auto channel = std::make_unique<GlobalChannel>(socket, profileId, 4);
    channel->SetDelegate(&recorder);
    channel->Join();
    Server().Reply(*Server().Last("phx_join"), "ok");
    recorder.calls.clear();
    return channel;
  }
  FakeTransport& Server() { return *transports->Latest(); }
  // Moves time in steps of 0.05 until the sum reaches the wanted seconds. Callers pass 10.1, about
  // 202 steps, to get past the push timeout with some room for rounding.
  void Advance(double seconds) {
    for (double t = 0; t < seconds; t += 0.05) engine->Step(0.05);
  }

  // Declared first and so destroyed last: the socket and the transports go away while the engine
  // still exists.
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>(std::make_unique<engine::NullBackend>());
  std::shared_ptr<FakeTransports> transports = std::make_shared<FakeTransports>();
  std::shared_ptr<phoenix::Socket> socket;
  Recorder recorder;
};

}  // namespace

TEST_F(GlobalChannelTest, TopicFollowsTheProfileIdAndTheJoinCarriesTheVersion) {
  EXPECT_EQ(GlobalChannel(socket, "abc", 4).Topic(), "global:abc");
  // An empty profile id does not leave a bare "global:" but falls back to a fixed topic.
  EXPECT_EQ(GlobalChannel(socket, "", 4).Topic(), "global:unknown");
  GlobalChannel channel(socket, "abc", 4);
  // Three channels have been constructed by now, two of them temporaries, so this count also shows
  // that their destruction sent no join.
  EXPECT_EQ(Server().Count("phx_join"), 0u) << "construction does not join";
  channel.Join();
  std::optional<Message> join = Server().Last("phx_join");
  ASSERT_TRUE(join);
  EXPECT_EQ(join->topic, "global:abc");
  EXPECT_EQ(join->payload, (Json{{"version", 4}}));
}

TEST_F(GlobalChannelTest, ServerEventsReachTheDelegateAsRecords) {
  auto channel = Joined();
  const std::string topic = channel->Topic();
  Server().ServerEvent(topic, "on_account_data", Json{{"account", {{"username", "zed"}}}});
  Server().ServerEvent(topic, "on_profile_data", Json{{"profile", {{"uid", "p"}, {"coins", 12}}}});
  // A single empty object still counts as one entry, its fields left at their defaults, hence
  // "leaderboard:1" below.
  Server().ServerEvent(topic, "on_leaderboard", Json{{"global", {{"entries", Json::array({Json::object()})}}}});
  Server().ServerEvent(topic, "on_costs_data", Json{{"game", {{"room", {{"coins", 9}}}}}});
  Server().ServerEvent(topic, "on_configuration", Json{{"daily_reward", {{"interval", 60}}}});
  Server().ServerEvent(topic, "on_metrics", Json{{"ranked", 1}, {"rooms", 4}});
  // Another topic on the same socket. If topics were not told apart, "metrics:8" would end the
  // list.
  Server().ServerEvent("global:other", "on_metrics", Json{{"rooms", 8}});
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"account:zed", "profile", "leaderboard:1", "costs:9",
                                                       "configuration:60", "metrics:4"}));
  // The recorder's string for a profile has no value in it, so the coins are checked on the stored
  // copy.
  EXPECT_EQ(recorder.profiles.at(0).coins, 12);
}

// The server sends the shared top and the own place apart; the delegate always sees both.
TEST_F(GlobalChannelTest, ALeaderboardPartLeftOutKeepsWhatWasReceivedLast) {
  auto channel = Joined();
  const std::string topic = channel->Topic();
  // Builds one row with fixed rating and delta, so that the rows differ only in what the test
  // looks at: name and position.
  auto entry = [](const char* name, int position) {
    return Json{{"username", name}, {"rating", 1600}, {"delta", 0}, {"position", position}};
  };
  // The first event carries both parts and sets the state the next two build on: ann at the top,
  // the own place at 7.
  Server().ServerEvent(topic, "on_leaderboard", Json{{"global", {{"entries", Json::array({entry("ann", 1)})}}},
                                                     {"user", {{"global", entry("me", 7)}}}});
  // Only the own place, now 6. The delegate should get ann from the first event joined with this
  // 6.
  Server().ServerEvent(topic, "on_leaderboard", Json{{"user", {{"global", entry("me", 6)}}}});
  // Only the top, now bob and ann. The delegate should get these two entries with the 6 from the
  // event before.
  Server().ServerEvent(topic, "on_leaderboard", Json{{"global", {{"entries", Json::array({entry("bob", 1), entry("ann", 2)})}}}});
  // The position is text instead of a number, so this event gives no callback: four events lead to
  // three recorded boards.
  Server().ServerEvent(topic, "on_leaderboard", Json{{"user", {{"global", {{"position", "six"}}}}}});
  ASSERT_EQ(recorder.boards.size(), 3u) << "a malformed part is dropped, not half-read";
  EXPECT_EQ(recorder.boards[1].global.entries.at(0).username, "ann") << "the top stays";
  EXPECT_EQ(recorder.boards[1].user.global.position, 6);
  EXPECT_EQ(recorder.boards[2].global.entries.size(), 2u);
  EXPECT_EQ(recorder.boards[2].user.global.position, 6) << "the own place stays";
}

TEST_F(GlobalChannelTest, AnEmptyProfilePayloadIsTheDefaultProfile) {
  auto channel = Joined();
  // The "profile" key is missing, and yet the delegate is called once, with a record of default
  // values. An absent part is thus not treated as a malformed one.
  Server().ServerEvent(channel->Topic(), "on_profile_data", Json::object());
  ASSERT_EQ(recorder.profiles.size(), 1u);
  EXPECT_EQ(recorder.profiles[0], QXNetwork::Profile{});
}

TEST_F(GlobalChannelTest, APayloadOfTheWrongShapeIsDropped) {
  auto channel = Joined();
  // A field of the wrong type drops the whole event, with no callback for the parts that could be
  // read.
  Server().ServerEvent(channel->Topic(), "on_profile_data", Json{{"profile", {{"coins", "many"}}}});
  // A missing field is no error: rooms reads as 0, and the event is delivered as "metrics:0". The
  // two events together show the line between wrong and absent.
  Server().ServerEvent(channel->Topic(), "on_metrics", Json{{"ranked", 3}});
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"metrics:0"}));
}

TEST_F(GlobalChannelTest, OnlyTheCurrentDelegateCanClearItself) {
  auto channel = Joined();
  Recorder successor;
  channel->SetDelegate(&successor);
  channel->ClearDelegate(&recorder);  // an old delegate: changes nothing
  Server().ServerEvent(channel->Topic(), "on_account_data", Json{{"account", {{"username", "a"}}}});
  EXPECT_EQ(successor.calls, (std::vector<std::string>{"account:a"}));

  // The current delegate clears itself, so neither data events nor channel errors may reach it
  // from here on. This lets an owner clear its pointer before it is destroyed without disturbing a
  // delegate that has already taken over.
  channel->ClearDelegate(&successor);
  Server().ServerEvent(channel->Topic(), "on_account_data", Json{{"account", {{"username", "b"}}}});
  Server().ServerEvent(channel->Topic(), "phx_error");
  EXPECT_EQ(successor.calls, (std::vector<std::string>{"account:a"}));
  EXPECT_TRUE(recorder.calls.empty());
  // Clearing does not leave a null pointer behind, so there is still an object to receive the
  // events above, which then go unnoticed.
  EXPECT_NE(channel->globalDelegate(), nullptr);
}

TEST_F(GlobalChannelTest, JoinResultsAndChannelErrorsReachTheDelegate) {
  // Built by hand, because Joined would answer the join with ok and wipe the record this test is
  // about.
  GlobalChannel channel(socket, "abc", 4);
  channel.SetDelegate(&recorder);
  channel.Join();
  // No reason is given, only a code and extra info; code 103 alone decides the error name in the
  // record.
  Server().Reply(*Server().Last("phx_join"), "error", Json{{"code", 103}, {"info", {{"profile_uid", "x"}}}});
  // A close that follows a refused join is still passed on, so a delegate can get "close" without
  // ever having seen "join".
  Server().ServerEvent(channel.Topic(), "phx_close");
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"joinError:Global_TopicMismatch", "close"}));
}

TEST_F(GlobalChannelTest, PushesWithoutPayloadSendAnEmptyObject) {
  auto channel = Joined();
  channel->ClaimDailyReward();
  channel->RequestOnlineMetrics();
  // An empty object, not null, is sent when a push has nothing to say.
  EXPECT_EQ(Server().Last("claim_daily_reward")->payload, Json::object());
  EXPECT_EQ(Server().Last("metrics")->payload, Json::object());
  EXPECT_EQ(Server().Last("metrics")->topic, "global:abc");
}

struct AdReplyCase {
  // Also becomes the suffix of the test's name, so it must be unique and made of characters
  // GoogleTest accepts there, without spaces.
  const char* name;
  std::optional<std::string> status;  // absent: no reply, the push times out
  bool acknowledged;
};

// Adds a parameter to the fixture above, so each kind of answer runs as its own test with a fresh
// socket and recorder.
class WatchedVideoAdTest : public GlobalChannelTest, public ::testing::WithParamInterface<AdReplyCase> {};

TEST_P(WatchedVideoAdTest, ReportsWhetherTheServerAcknowledged) {
  auto channel = Joined();
  std::vector<bool> results;
  channel->WatchedVideoAd("ad-1", [&](bool ok) { results.push_back(ok); });
  std::optional<Message> push = Server().Last("watched_video_ad");
  ASSERT_TRUE(push);
  EXPECT_EQ(push->payload, (Json{{"uid", "ad-1"}}));
  // An error reply needs a body with a code, here 0, while ok gets an empty object. Without a
  // status no reply is sent, and time runs past the timeout instead.
  if (GetParam().status)
    Server().Reply(*push, *GetParam().status, *GetParam().status == "error" ? Json{{"code", 0}} : Json::object());
  else
    Advance(10.1);
  // Comparing the whole vector shows that the callback ran exactly once. Error and timeout both
  // give false and can't be told apart by the caller.
  EXPECT_EQ(results, (std::vector<bool>{GetParam().acknowledged}));
}

// The last argument names the runs after the case, so a failure reads as "/Timeout" instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Replies, WatchedVideoAdTest,
                         ::testing::Values(AdReplyCase{"Ok", "ok", true}, AdReplyCase{"Error", "error", false},
                                           AdReplyCase{"Timeout", std::nullopt, false}),
                         [](const ::testing::TestParamInfo<AdReplyCase>& info) { return std::string(info.param.name); });

TEST_F(GlobalChannelTest, ProfileUpdateReportsTheReplysErrorOrTheTimeout) {
  auto channel = Joined();
  // An empty optional stands for success, so the callback runs for all three outcomes and its
  // argument tells them apart.
  std::vector<std::optional<ChannelError>> results;
  channel->ProfileUpdate({{"username", "newname"}}, [&](const std::optional<ChannelError>& e) { results.push_back(e); });
  std::optional<Message> first = Server().Last("profile_update");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->payload, (Json{{"username", "newname"}}));
  Server().Reply(*first, "error", Json{{"code", 111}, {"reason", "taken"}});
  // Sent after the first was answered, since Last finds the newest push of an event and would
  // otherwise no longer return the first.
  channel->ProfileUpdate({{"username", "other"}}, [&](const std::optional<ChannelError>& e) { results.push_back(e); });
  Server().Reply(*Server().Last("profile_update"), "ok");
  channel->ProfileUpdate({{"username", "late"}}, [&](const std::optional<ChannelError>& e) { results.push_back(e); });
  // Two of the three pushes are already answered, so passing the timeout adds one result, for
  // "late", and brings the count to three.
  Advance(10.1);
  ASSERT_EQ(results.size(), 3u);
  ASSERT_TRUE(results[0]);
  EXPECT_EQ(results[0]->code, ChannelError::Code::Global_InvalidUsername);
  EXPECT_EQ(results[0]->reason, "taken");
  // Empty: the ok reply was reported as no error.
  EXPECT_FALSE(results[1]);
  EXPECT_EQ(results[2], ChannelError::Timeout);
}

TEST_F(GlobalChannelTest, ProfileUpdateWithoutCallbackStillPushes) {
  auto channel = Joined();
  // The callback is left out, so both the reply and the long wait below must cope without one.
  channel->ProfileUpdate({{"username", "x"}});
  std::optional<Message> push = Server().Last("profile_update");
  ASSERT_TRUE(push);
  Server().Reply(*push, "ok");
  Advance(10.1);  // no handler to run, nothing to fail
  EXPECT_EQ(push->payload, (Json{{"username", "x"}}));
}

TEST_F(GlobalChannelTest, OfflineStatsCallBackOnlyOnOk) {
  auto channel = Joined();
  // Counts across three pushes that share the same kind of callback: refused, unanswered and
  // accepted.
  int acknowledged = 0;
  QXNetwork::OfflineStats stats;
  stats.level2 = {3, 1};
  channel->UpdateOfflineStats(stats, [&] { ++acknowledged; });
  std::optional<Message> push = Server().Last("offline_stats");
  ASSERT_TRUE(push);
  // The stats are wrapped in a request record before sending. The expected value comes from the
  // same conversion, so the next check looks for the key by its literal name.
  EXPECT_EQ(push->payload, QXNetwork::ToJson(QXNetwork::OfflineStatsRequest{stats}));
  EXPECT_TRUE(push->payload.contains("offline_stats"));
  Server().Reply(*push, "error", Json{{"code", 0}});
  // A new push, because the first is finished by its error reply. This one gets no answer and runs
  // into the timeout.
  channel->UpdateOfflineStats(stats, [&] { ++acknowledged; });
  Advance(10.1);
  // Checked after both failures: neither the error nor the timeout is reported, so a caller that
  // needs to retry learns nothing from this callback.
  EXPECT_EQ(acknowledged, 0);
  channel->UpdateOfflineStats(stats, [&] { ++acknowledged; });
  Server().Reply(*Server().Last("offline_stats"), "ok");
  EXPECT_EQ(acknowledged, 1);
}

TEST_F(GlobalChannelTest, PushesMadeBeforeTheJoinAreSentAfterIt) {
  GlobalChannel channel(socket, "abc", 4);
  channel.SetDelegate(&recorder);
  channel.Join();
  // Join has been called but not answered, so the push is held back instead of being sent on a
  // topic the server has not accepted yet.
  channel.ClaimDailyReward();
  EXPECT_EQ(Server().Count("claim_daily_reward"), 0u);
  Server().Reply(*Server().Last("phx_join"), "ok");
  // Exactly one: the held push goes out with the ok reply, and not a second time.
  EXPECT_EQ(Server().Count("claim_daily_reward"), 1u);
}
