// The connection state machine against a scripted server: the way from a fresh start to
// Online, every failure path with its next state, the retry delays and their reset, token
// verification, permanent failure and the topic correction.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <spdlog/sinks/ringbuffer_sink.h>

#include "app/log/PapertrailLogger.h"
#include "net/records/Configuration.h"
#include "tests/net/state_fixture.h"

using namespace nettest;
using namespace std::chrono_literals;

namespace {

// Plays the server against the network manager and checks the state reached, its text, the events
// raised and the sockets used. A test puts a user in place, then opens, fails or answers the
// latest transport or authentication request. Those calls move the machine before they return,
// while retries and rejoins wait for engine time, which passes only through Advance and Frames.
// `changes` collects the state names seen by the event handler, so tests clear it before the step
// they examine. The names below must equal what the states return from Name().
const std::string kOffline = "NetworkState.Offline";
const std::string kUpgradeGhost = "NetworkState.UpgradeGhost";
const std::string kVerifyToken = "NetworkState.VerifyToken";
const std::string kRetryCooldown = "NetworkState.RetryCooldown";
const std::string kFailed = "NetworkState.FailedPermanently";
const std::string kConnecting = "NetworkState.ConnectingSocket";
const std::string kJoining = "NetworkState.JoiningChannel";
const std::string kChannelCooldown = "NetworkState.ChannelCooldown";
const std::string kOnline = "NetworkState.Online";

class StateMachineTest : public NetworkFixture {
 protected:
  // Runs before each test body, so tests begin in Offline with the machine already listening for
  // user changes.
  StateMachineTest() { network.Setup(); }
};

}  // namespace

TEST_F(StateMachineTest, SetupIsOfflineWithoutAnEvent) {
  EXPECT_EQ(StateName(), kOffline);
  // Entering the first state raises no event, so later expectations on `changes` start from an
  // empty list.
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(network.state()->description(), "generic_term_offline");
}

TEST_F(StateMachineTest, AFreshStartRegistersAGuestThenConnectsWithItsToken) {
  users.Setup();  // nothing stored: the ghost
  // A user change first disconnects, which gives Offline again, and only then picks the way on. A
  // ghost has no token, so that is registration and not a socket.
  EXPECT_EQ(changes, (std::vector<std::string>{kOffline, kUpgradeGhost}));
  ASSERT_EQ(auths.size(), 1u);
  EXPECT_EQ(auths[0]->request, "generate");

  changes.clear();
  auths[0]->Succeed("guest-token");
  // Offline, then the new user's event: disconnect (Offline again) and connect.
  EXPECT_EQ(changes, (std::vector<std::string>{kOffline, kOffline, kConnecting}));
  EXPECT_EQ(users.currentUser()->token(), "guest-token");
  EXPECT_NE(Server().url().find("token=guest-token"), std::string::npos);
  EXPECT_NE(Server().url().find("vsn=2.0.0"), std::string::npos);

  Server().Open();
  EXPECT_EQ(StateName(), kJoining);
  std::optional<Message> join = Server().Last("phx_join");
  ASSERT_TRUE(join);
  // The new guest has no profile id yet, so the topic falls back to "unknown".
  EXPECT_EQ(join->topic, "global:unknown");
  EXPECT_EQ(join->payload, (Json{{"version", 4}}));

  AcceptJoin();
  EXPECT_EQ(StateName(), kOnline);
  EXPECT_EQ(network.state()->description(), "dialog_message_network_status_online");
  // online() returns the current state itself once that state is Online.
  EXPECT_EQ(network.online(), network.state());
}

TEST_F(StateMachineTest, AStoredTokenConnectsAtOnceOnTheProfileTopic) {
  User stored("tok-9");
  stored.profile.uid = "abc";
  // Must be saved before users.Setup(), which loads the user from this key.
  stored.Save(persistence, UserManager::UserKey);
  users.Setup();
  EXPECT_EQ(changes, (std::vector<std::string>{kOffline, kConnecting}));
  EXPECT_EQ(network.state()->description(), "generic_term_connecting...");
  Server().Open();
  EXPECT_EQ(CurrentTopic(), "global:abc");
  // Connecting and joining share one text, so the step between them is not visible to the player.
  EXPECT_EQ(network.state()->description(), "generic_term_connecting...");
}

// `error` is the server's refusal of a join, `next` the state it must lead to and `description`
// the text shown there.
struct JoinErrorCase {
  const char* name;
  Json error;
  std::string next;
  std::string description;
};

// Combines the ready state machine with one join error; gtest builds a fresh fixture for each.
class JoinErrorTest : public StateMachineTest, public ::testing::WithParamInterface<JoinErrorCase> {};

TEST_P(JoinErrorTest, LeadsToItsState) {
  GoOnline();
  // Rejoining after a lost channel fails the same way as the first join.
  Server().ServerEvent(CurrentTopic(), "phx_error");
  ASSERT_EQ(StateName(), kChannelCooldown);
  // The channel cooldown lasts one second, after which the machine sends a new join on the same
  // socket.
  Advance(1.0);
  ASSERT_EQ(StateName(), kJoining);
  RefuseJoin(GetParam().error);
  EXPECT_EQ(StateName(), GetParam().next);
  EXPECT_EQ(network.state()->description(), GetParam().description);
  // Read from the history and not from Server(), because the transport may already be gone when
  // the machine has given up.
  if (GetParam().next == kChannelCooldown)
    EXPECT_FALSE(transports->history.back()->closedByClient) << "channel failures keep the socket";
  else
    EXPECT_TRUE(transports->history.back()->closedByClient) << "giving up drops the socket";
}

// Of these codes only 101 is final. Both 999 and 204 fall back to the unknown-error text and are
// retried like the others.
INSTANTIATE_TEST_SUITE_P(
    Codes, JoinErrorTest,
    ::testing::Values(
        JoinErrorCase{"BackendDomain", Json{{"code", 0}, {"reason", "db down"}}, kChannelCooldown,
                      "generic_term_error: channel_error_backend_domain"},
        JoinErrorCase{"Timeout", Json{{"code", 1}}, kChannelCooldown, "generic_term_error: channel_error_timeout"},
        JoinErrorCase{"UpdateRequired", Json{{"code", 101}, {"reason", "old"}}, kFailed,
                      "dialog_message_update_required"},
        JoinErrorCase{"Unlisted", Json{{"code", 999}}, kChannelCooldown, "generic_term_error: generic_message_unknown_error"},
        JoinErrorCase{"RoomCodeOnGlobal", Json{{"code", 204}, {"reason", "full"}}, kChannelCooldown,
                      "generic_term_error: generic_message_unknown_error"}),
    [](const ::testing::TestParamInfo<JoinErrorCase>& info) { return std::string(info.param.name); });

TEST_F(StateMachineTest, ChannelFailuresRejoinOnTheSameSocketAfterASecond) {
  GoOnline();
  // Remembered so that the rejoin can be shown to open no further socket.
  const int sockets = transports->built;
  Server().ServerEvent(CurrentTopic(), "phx_close");
  ASSERT_EQ(StateName(), kChannelCooldown);
  EXPECT_EQ(network.state()->description(), "generic_term_error: generic_message_unknown_error");
  // 0.9 seconds is still inside the pause, and the next 0.2 bring it to 1.1, so the two checks
  // enclose the one-second mark.
  Advance(0.9);
  EXPECT_EQ(StateName(), kChannelCooldown);
  Advance(0.2);
  EXPECT_EQ(StateName(), kJoining);
  EXPECT_EQ(transports->built, sockets);
  // The count includes the first join, as both went over the same connection.
  EXPECT_EQ(Server().Count("phx_join"), 2u);
  AcceptJoin();
  EXPECT_EQ(StateName(), kOnline);
}

TEST_F(StateMachineTest, ATimedOutJoinCoolsDown) {
  users.SetUser(User("tok-1"));
  Server().Open();
  // The join is left unanswered. The wait goes just past the ten-second limit; a second more and
  // the cooldown would have ended in a new join.
  Advance(10.1);
  EXPECT_EQ(StateName(), kChannelCooldown);
  EXPECT_EQ(network.state()->description(), "generic_term_error: channel_error_timeout");
}

TEST_F(StateMachineTest, TopicMismatchStoresTheIdAndRejoinsOnItsTopicAMillisecondLater) {
  users.SetUser(User("tok-1"));
  Server().Open();
  // The refusal carries the right profile id in `info`, and the client takes it over in place of
  // the "unknown" it joined with.
  RefuseJoin(Json{{"code", 103}, {"reason", "mismatch"}, {"info", {{"profile_uid", "p-42"}}}});
  EXPECT_EQ(users.currentUser()->profile.uid, "p-42");
  // Loaded afresh from the store, so the id is shown to be saved and not only held in memory.
  EXPECT_EQ(User::Load(persistence, UserManager::UserKey).profile.uid, "p-42");
  auto* cooldown = As<NetworkState::ChannelCooldown>();
  ASSERT_NE(cooldown, nullptr);
  // One millisecond is shorter than a 50 ms frame, so the rejoin comes with the very next frame.
  EXPECT_EQ(cooldown->cooldown, 1ms);
  EXPECT_EQ(cooldown->error, "uid update");
  Frames(1);
  EXPECT_EQ(StateName(), kJoining);
  EXPECT_EQ(CurrentTopic(), "global:p-42");
  EXPECT_EQ(Server().Last("phx_join")->topic, "global:p-42");
  EXPECT_EQ(transports->built, 1) << "the profile id change is not a new user";
}

TEST_F(StateMachineTest, TopicMismatchWithoutAnIdWaitsTheUsualSecond) {
  users.SetUser(User("tok-1"));
  Server().Open();
  // Without an id there is nothing to correct and the topic would be the same again, so the normal
  // pause applies and the stored user stays as it was.
  RefuseJoin(Json{{"code", 103}});
  auto* cooldown = As<NetworkState::ChannelCooldown>();
  ASSERT_NE(cooldown, nullptr);
  EXPECT_EQ(cooldown->cooldown, 1000ms);
  EXPECT_FALSE(users.currentUser()->profile.uid.has_value());
}

TEST_F(StateMachineTest, PermanentFailureIgnoresEverything) {
  users.SetUser(User("tok-1"));
  Server().Open();
  RefuseJoin(Json{{"code", 101}});
  ASSERT_EQ(StateName(), kFailed);
  EXPECT_TRUE(transports->history.back()->closedByClient) << "the socket is dropped";
  changes.clear();
  // Tries the ways out in turn: a direct connect, a disconnect, a new user and plain waiting. None
  // may raise an event or build a socket.
  network.state()->Connect({kURL, "tok-2", 0});
  network.Disconnect();
  users.SetUser(User("tok-3"));
  Advance(30);
  EXPECT_EQ(StateName(), kFailed);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(transports->built, 1);
}

TEST_F(StateMachineTest, SocketFailuresWaitOneTwoFourEightThenTenAndAnOpenedSocketResetsTheCount) {
  users.SetUser(User("tok-1"));
  // The delays fit 2 to the power of (attempt - 1) seconds, at most 10: attempt 4 gives 8, and
  // attempt 5 would give 16 but is held at 10.
  const std::vector<int> expected = {1, 2, 4, 8, 10, 10, 10};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(StateName(), kConnecting) << "failure " << i;
    Server().Fail();
    auto* cooldown = As<NetworkState::RetryCooldown>();
    ASSERT_NE(cooldown, nullptr);
    EXPECT_EQ(cooldown->delay(), std::chrono::seconds(expected[i])) << "failure " << i;
    // The count itself stops at 5, so a long outage does not make it grow further.
    EXPECT_EQ(cooldown->parameters.connect.attempt, std::min<int>(5, static_cast<int>(i) + 1));
    // Stops a tenth of a second before the delay ends; the 0.2 after the check carry it a tenth
    // past.
    Advance(expected[i] - 0.1);
    EXPECT_EQ(StateName(), kRetryCooldown) << "failure " << i;
    Advance(0.2);
  }
  ASSERT_EQ(StateName(), kConnecting);
  // Opening the socket is enough to reset the count; the channel need not be joined first.
  Server().Open();
  EXPECT_EQ(network.state()->parameters.connect.attempt, 0);
  Server().Lose();
  auto* cooldown = As<NetworkState::RetryCooldown>();
  ASSERT_NE(cooldown, nullptr);
  // The loss after an opened socket counts as a first failure, so the delay is back at one second
  // and not ten.
  EXPECT_EQ(cooldown->delay(), 1s);
}

TEST_F(StateMachineTest, AFailedAttemptShowsTheResolvedTextAndOpensANewSocket) {
  users.SetUser(User("tok-1"));
  // 11001 is the Winsock code for an unknown host. The resolver turns it into the no-internet
  // term, with the name of the error on a second line.
  Server().Fail(std::nullopt, NetException::Socket(11001, "no such host"));
  EXPECT_EQ(network.state()->description(), "dialog_message_no_internet\n(HostNotFound)");
  Advance(1.1);
  EXPECT_EQ(StateName(), kConnecting);
  // The failed socket is not reused: the retry builds a second transport.
  EXPECT_EQ(transports->built, 2);
}

TEST_F(StateMachineTest, AClosedSocketWithoutAnErrorShowsTheUnknownErrorTerm) {
  users.SetUser(User("tok-1"));
  // A close brings no exception along, so there is nothing to resolve and the general term is
  // shown.
  Server().Lose();
  EXPECT_EQ(StateName(), kRetryCooldown);
  EXPECT_EQ(network.state()->description(), "generic_message_unknown_error");
}

TEST_F(StateMachineTest, ALostSocketWhileOnlineCoolsTheChannelThenRetriesWithANewSocket) {
  GoOnline();
  changes.clear();
  Server().Lose();
  // The loss passes through two states in one call: first the channel goes down, then the socket,
  // and the retry wait is what remains.
  EXPECT_EQ(changes, (std::vector<std::string>{kChannelCooldown, kRetryCooldown}));
  // The old socket is not destroyed inside its own callback, so it takes a frame until the list of
  // live transports is empty.
  Frames(1);
  EXPECT_TRUE(transports->live->empty()) << "and it is dropped";
  Advance(1.1);
  EXPECT_EQ(StateName(), kConnecting);
  EXPECT_EQ(transports->built, 2);
  Server().Open();
  AcceptJoin();
  EXPECT_EQ(StateName(), kOnline);
}

TEST_F(StateMachineTest, ARefusedTokenIsVerifiedAndTheAnsweredTokenConnects) {
  users.SetUser(User("old-token"));
  changes.clear();
  // A 403 during connecting means the token was refused. The machine asks for verification at
  // once, with no cooldown in between, hence the single event below.
  Server().Fail(403, NetException::Web(7, "403 Forbidden"));
  EXPECT_EQ(changes, (std::vector<std::string>{kVerifyToken}));
  EXPECT_EQ(network.state()->description(), "generic_term_connecting...");
  ASSERT_EQ(auths.size(), 1u);
  EXPECT_EQ(auths[0]->request, "verify:old-token");

  // The answered token is stored in the user and used for a new socket, so both the user and the
  // URL must show it.
  auths[0]->Succeed("new-token");
  EXPECT_EQ(StateName(), kConnecting);
  EXPECT_EQ(users.currentUser()->token(), "new-token");
  EXPECT_NE(Server().url().find("token=new-token"), std::string::npos);
}

TEST_F(StateMachineTest, AVerificationThatKeepsFailingWaitsOneSecondEachTime) {
  users.SetUser(User("old-token"));
  Server().Fail(403);
  // After each wait the machine goes back to verification and not to the socket, with the same old
  // token.
  for (int round = 0; round < 4; ++round) {
    ASSERT_EQ(StateName(), kVerifyToken) << round;
    auths.back()->Fail("Response is null");
    auto* cooldown = As<NetworkState::RetryCooldown>();
    ASSERT_NE(cooldown, nullptr);
    // Unlike socket failures, the delay does not double here; it is one second in each of the four
    // rounds.
    EXPECT_EQ(cooldown->delay(), 1s) << round;
    EXPECT_EQ(cooldown->description(), "Response is null");
    Advance(1.1);
  }
  // One request from the refused socket plus one after each of the four waits.
  EXPECT_EQ(auths.size(), 5u);
  EXPECT_EQ(auths.back()->request, "verify:old-token");
}

TEST_F(StateMachineTest, AFailedGuestRegistrationRetriesAndTheDelayGrows) {
  users.Setup();
  auths.back()->Fail("500 - Internal Server Error");
  EXPECT_EQ(As<NetworkState::RetryCooldown>()->delay(), 1s);
  Advance(1.1);
  // The wait returns to the state that failed, so a ghost goes back to registration and not to
  // connecting.
  ASSERT_EQ(StateName(), kUpgradeGhost);
  auths.back()->Fail("500 - Internal Server Error");
  // The attempt count survives the way through UpgradeGhost, so the second failure waits twice as
  // long as the first.
  EXPECT_EQ(As<NetworkState::RetryCooldown>()->delay(), 2s);
}

TEST_F(StateMachineTest, RetryPressedGoesOnAtOnceAndTheDelayedRetryNeverFires) {
  users.SetUser(User("tok-1"));
  Server().Fail();
  auto* cooldown = As<NetworkState::RetryCooldown>();
  ASSERT_NE(cooldown, nullptr);
  // Moves on within the call, ahead of the one-second delay that is still pending.
  cooldown->Retry();
  EXPECT_EQ(StateName(), kConnecting);
  changes.clear();
  // Two seconds is well past that delay, so a retry that had not been stopped would show as
  // another event or a third socket.
  Advance(2);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(transports->built, 2);
}

TEST_F(StateMachineTest, DisconnectDoesNothingWhileAuthenticatingOrFailedForGood) {
  users.Setup();
  ASSERT_EQ(StateName(), kUpgradeGhost);
  changes.clear();
  // While a registration is under way, neither a disconnect nor a connect may disturb it; the
  // request keeps running and is not cancelled.
  network.Disconnect();
  network.state()->Connect({kURL, "tok", 0});
  EXPECT_TRUE(changes.empty());
  EXPECT_FALSE(auths.back()->cancelled);

  auths.back()->Succeed("tok-1");
  // The success led to a new socket, and refusing that one brings the second authenticating state,
  // where a disconnect must be ignored too.
  Server().Fail(403);
  ASSERT_EQ(StateName(), kVerifyToken);
  changes.clear();
  network.Disconnect();
  EXPECT_TRUE(changes.empty());
}


TEST_F(StateMachineTest, DisconnectFromEverySocketStateGoesOfflineAndClosesTheSocket) {
  // Each entry starts where SetUser leaves the machine, in ConnectingSocket, so the first needs no
  // steps and the others add only what the server does.
  const std::vector<std::pair<std::string, std::function<void()>>> reach = {
      {kConnecting, [] {}},
      {kJoining, [this] { Server().Open(); }},
      {kOnline, [this] { Server().Open(); AcceptJoin(); }},
      {kChannelCooldown, [this] { Server().Open(); RefuseJoin(Json{{"code", 0}}); }},
  };
  int n = 0;
  for (const auto& [name, steps] : reach) {
    // A different token each round makes this a new user, so the machine connects again from the
    // Offline that the previous round ended in.
    users.SetUser(User("tok-" + std::to_string(++n)));
    steps();
    ASSERT_EQ(StateName(), name);
    // Holding the wire keeps the close flag readable after the transport is destroyed.
    std::shared_ptr<Wire> wire = transports->history.back();
    changes.clear();
    network.Disconnect();
    EXPECT_EQ(changes, (std::vector<std::string>{kOffline})) << name;
    EXPECT_TRUE(wire->closedByClient) << name;
    Frames(1);  // the dropped socket goes at the end of the frame
  }
}

TEST_F(StateMachineTest, DisconnectInRetryCooldownGoesOffline) {
  users.SetUser(User("tok-1"));
  Server().Fail();
  network.Disconnect();
  EXPECT_EQ(StateName(), kOffline);
  // Longer than the one-second delay, so a retry left running would have moved the machine out of
  // Offline.
  Advance(2);
  EXPECT_EQ(StateName(), kOffline) << "the cooldown's retry was stopped";
}

TEST_F(StateMachineTest, OfflineToOfflineRaisesTheEventToo) {
  network.Disconnect();
  network.Disconnect();
  // A transition to the same state is not swallowed, so listeners have to cope with the same state
  // being announced twice.
  EXPECT_EQ(changes, (std::vector<std::string>{kOffline, kOffline}));
}

TEST_F(StateMachineTest, ANestedTransitionRaisesItsEventFirstAndEachOnce) {
  // The registration fails inside UpgradeGhost's set-up.
  whenAuthRequested = [](AuthCall& call) { call.Fail("offline"); };
  std::vector<std::string> seen;
  // The handler refers to the local vector, so it must be unsubscribed before the test returns.
  auto token = UIEvents::Network::StateChanged().Subscribe([&] { seen.push_back(StateName()); });
  users.Setup();
  UIEvents::Network::StateChanged().Unsubscribe(token);
  // Offline (the user's disconnect), then UpgradeGhost -> RetryCooldown nested in its set-up:
  // both later events see the innermost state.
  EXPECT_EQ(seen, (std::vector<std::string>{kOffline, kRetryCooldown, kRetryCooldown}));
}

TEST_F(StateMachineTest, ALeftStateCannotMoveTheMachine) {
  users.SetUser(User("tok-1"));
  // Kept from before the failure, so it points to the connecting state that the machine is about
  // to leave.
  NetworkState::Base* left = network.state();
  Server().Fail();
  ASSERT_EQ(StateName(), kRetryCooldown);
  changes.clear();
  // Transition takes the state that asks for the move. A state that is no longer current is
  // ignored, so a late callback cannot pull the machine out of where it is now.
  network.Transition(*left, std::make_unique<NetworkState::Offline>(left->parameters));
  EXPECT_EQ(StateName(), kRetryCooldown);
  EXPECT_TRUE(changes.empty());
}

TEST_F(StateMachineTest, ServerDataReachesTheUserAndTheStore) {
  GoOnline();
  const std::string topic = CurrentTopic();
  int metricsEvents = 0;
  auto token = UIEvents::Network::MetricsUpdated().Subscribe([&] { ++metricsEvents; });

  Server().ServerEvent(topic, "on_account_data", Json{{"account", {{"uid", "a-1"}, {"username", "zed"}, {"guest", false}}}});
  // The profile has no id before this, so the event both sets and saves it, yet the connection
  // must stay up.
  Server().ServerEvent(topic, "on_profile_data", Json{{"profile", {{"uid", "p-1"}, {"coins", 70}}}});
  QXNetwork::Configuration configuration = QXNetwork::Configuration::DefaultConfiguration();
  // One value is moved off its default, so the comparison below proves that the data arrived and
  // was not simply the default on both sides.
  configuration.dailyReward.maxStacks = 3;
  Server().ServerEvent(topic, "on_configuration", QXNetwork::ToJson(configuration));
  QXNetwork::CostsData costs;
  costs.game.ranked.coins = 25;
  Server().ServerEvent(topic, "on_costs_data", QXNetwork::ToJson(costs));
  QXNetwork::LeaderboardData leaders;
  leaders.user.global.position = 3;
  Server().ServerEvent(topic, "on_leaderboard", QXNetwork::ToJson(leaders));
  Server().ServerEvent(topic, "on_metrics", Json{{"ranked", 5}, {"rooms", 2}});
  UIEvents::Network::MetricsUpdated().Unsubscribe(token);

  EXPECT_EQ(users.currentUser()->account.username, "zed");
  EXPECT_EQ(users.currentUser()->profile.coins, 70);
  EXPECT_EQ(User::Load(persistence, UserManager::UserKey).profile.uid, "p-1");
  EXPECT_EQ(data.configuration(), configuration);
  EXPECT_EQ(data.costs(), costs);
  EXPECT_EQ(data.leaderboards(), leaders);
  // The counts live in the Online state itself, while configuration, costs and leaderboards go to
  // the data manager.
  ASSERT_TRUE(network.online()->metrics().has_value());
  EXPECT_EQ(network.online()->metrics()->ranked, 5);
  EXPECT_EQ(metricsEvents, 1);
  EXPECT_EQ(StateName(), kOnline) << "account and profile updates do not reconnect";
  EXPECT_EQ(transports->built, 1);
}

TEST_F(StateMachineTest, OnlineAsksForTheCountsEveryThirtySeconds) {
  GoOnline();
  // Going online steps no frames, so the thirty seconds start here: none at 29.9, the first by
  // 30.1 and the second by 60.1.
  Advance(29.9);
  EXPECT_EQ(Server().Count("metrics"), 0u);
  Advance(0.2);
  EXPECT_EQ(Server().Count("metrics"), 1u);
  EXPECT_EQ(Server().Last("metrics")->payload, Json::object());
  Advance(30);
  EXPECT_EQ(Server().Count("metrics"), 2u);
  // The rejoin that follows is left unanswered, so the machine does not get back to Online during
  // the next thirty seconds.
  Server().ServerEvent(CurrentTopic(), "phx_error");
  Advance(30);
  EXPECT_EQ(Server().Count("metrics"), 2u) << "leaving Online stops the counts";
}

TEST_F(StateMachineTest, ANewUserReconnectsWithItsToken) {
  GoOnline("tok-1");
  // Taken before the user changes, because Server() refers to the new connection afterwards.
  std::shared_ptr<Wire> first = transports->history.back();
  users.SetUser(User("tok-2"));
  EXPECT_TRUE(first->closedByClient);
  EXPECT_EQ(StateName(), kConnecting);
  EXPECT_NE(Server().url().find("token=tok-2"), std::string::npos);
  // The leave has to be the last frame on the old connection, as nothing can be sent once the
  // socket is closed.
  EXPECT_EQ(first->sent.back().event, "phx_leave") << "the global channel is left before the socket closes";
}

TEST_F(StateMachineTest, TheVerificationLineCarriesNoTokenCharacters) {
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
  // The sink catches the log lines in memory, up to 64 of them, so the text can be searched
  // afterwards.
  PapertrailLogger::Root()->add_sink(sink);
  users.SetUser(User("SECRET-tok"));
  Server().Fail(403);
  // Two characters matter here: a log line that shortened tokens to their first few characters
  // would still show this one whole.
  auths.back()->Succeed("ab");  // a short token, refused too
  Server().Fail(403);
  // Makes sure the short token really reached verification before the log is searched for it.
  ASSERT_EQ(auths.back()->request, "verify:ab");
  // The logger is shared by the whole process, so the sink is taken off again before the checks.
  PapertrailLogger::Root()->remove_sink(sink);
  bool found = false;
  for (const std::string& line : sink->last_formatted()) {
    // Searching for the first four characters also catches a shortened token, which a search for
    // the whole text would miss.
    EXPECT_EQ(line.find("SECR"), std::string::npos) << line;
    EXPECT_EQ(line.find("SECRET-tok"), std::string::npos) << line;
    if (line.find("Token verification was required") != std::string::npos) {
      found = true;
      EXPECT_EQ(line.find(": ab"), std::string::npos) << line;
    }
  }
  // Without this the test would pass even if the verification line were never logged.
  EXPECT_TRUE(found);
}

TEST_F(StateMachineTest, TransitionsAreLoggedWithTheStateNames) {
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
  PapertrailLogger::Root()->add_sink(sink);
  // A disconnect in Offline is the shortest way to a transition: it needs neither a user nor a
  // server and names the same state on both sides.
  network.Disconnect();
  PapertrailLogger::Root()->remove_sink(sink);
  bool found = false;
  for (const std::string& line : sink->last_formatted())
    found = found ||
            line.find("NetworkManager: Transitioning from NetworkState.Offline to NetworkState.Offline") != std::string::npos;
  EXPECT_TRUE(found);
}
