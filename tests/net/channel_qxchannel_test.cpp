// QXChannel over the Phoenix client on a hand-driven transport: join results, channel
// errors and closes reaching the delegate, and what leaving stops.
#include <gtest/gtest.h>

#include "net/channel/QXChannel.h"
#include "phoenix_fakes.h"

namespace {

using namespace phoenixtest;
using phoenix::Message;

// Scripts the server side of a channel's life and checks which delegate callbacks follow.
// RecordingDelegate turns each callback into a word in calls, so one comparison of that vector
// proves both what happened and that nothing else did. TestChannel makes Push callable from tests
// and collects the payloads of one subscribed event. Make opens the rig's connection on first use,
// and most tests then join, feed a message or move the clock by hand, and compare calls. The
// fixture owns the delegate whose raw pointer the channels keep, so it outlives the channels local
// to a test.
struct RecordingDelegate final : QXChannel::Delegate {
  std::vector<std::string> calls;
  std::vector<Json> joins;
  std::vector<ChannelError> errors;
  // Runs last in every callback, after the record is written, so a test may destroy the channel
  // here: the channel reference is not touched again by this delegate.
  std::function<void()> onAny;
  void OnJoin(QXChannel&, const Json& response) override {
    calls.push_back("join");
    joins.push_back(response);
    if (onAny) onAny();
  }
  void OnJoinError(QXChannel&, const ChannelError& error) override {
    calls.push_back("join error");
    errors.push_back(error);
    if (onAny) onAny();
  }
  void OnError(QXChannel&) override {
    calls.push_back("error");
    if (onAny) onAny();
  }
  void OnClose(QXChannel&) override {
    calls.push_back("close");
    if (onAny) onAny();
  }
};

class TestChannel final : public QXChannel {
 public:
  // The version object is what Join sends as its payload. The handler captures this, so it must
  // not run after the object is gone; a later test holds the base class to that.
  TestChannel(const std::shared_ptr<phoenix::Socket>& socket, const std::string& topic, Delegate* delegate)
      : QXChannel(socket, topic, Json{{"version", 4}}, delegate) {
    Subscribe("on_play", [this](const Json& payload) { plays.push_back(payload); });
  }
  using QXChannel::Push;
  std::vector<Json> plays;
};

class QXChannelTest : public ::testing::Test {
 protected:
  SocketRig rig;
  RecordingDelegate delegate;
  LogCapture log;

  std::unique_ptr<TestChannel> Make(const std::string& topic = "rooms:abc") {
    // Opened once, when the factory has no transport yet, so tests that call Make in a loop share
    // one connection.
    if (!rig.factory->last) rig.Open();
    return std::make_unique<TestChannel>(rig.socket, topic, &delegate);
  }
  Message LastSent() { return rig.wire().SentMessages().back(); }
  // Answers the latest message on the wire, so nothing else may be sent between Join and the
  // reply, or the wrong message would get the ok.
  void JoinOk(TestChannel& channel, Json response = Json::object()) {
    channel.Join();
    rig.wire().Receive(SocketRig::Reply(LastSent(), "ok", std::move(response)));
  }
};

TEST_F(QXChannelTest, JoinSendsTheParametersLogsTheTopicAndReportsTheResponse) {
  auto channel = Make();
  EXPECT_FALSE(channel->IsJoined());
  channel->Join();
  EXPECT_TRUE(log.Has(spdlog::level::debug, "join channel rooms:abc"));
  EXPECT_EQ(LastSent().payload, (Json{{"version", 4}}));
  rig.wire().Receive(SocketRig::Reply(LastSent(), "ok", Json{{"rooms", Json::array()}}));
  EXPECT_EQ(delegate.calls, std::vector<std::string>{"join"});
  EXPECT_EQ(delegate.joins[0], (Json{{"rooms", Json::array()}}));
  EXPECT_TRUE(channel->IsJoined());
}

TEST_F(QXChannelTest, RefusedJoinBecomesAChannelErrorAndAnInfoLine) {
  struct Case {
    Json response;
    ChannelError expected;
    std::string line;
  };
  // A missing reason stays nullopt in the error and becomes "no reason?" in the log line alone. A
  // code without a name, 999, is kept and logged as its number. A code of the wrong type, "x",
  // does not lose the failure: it becomes BackendDomain with the parser's complaint as the reason.
  const Case cases[] = {
      {Json{{"code", 204}, {"reason", "full"}}, {ChannelError::Code::Room_Full, "full", std::nullopt},
       "channel error: Room_Full - full"},
      {Json{{"code", 0}}, {ChannelError::Code::BackendDomain, std::nullopt, std::nullopt},
       "channel error: BackendDomain - no reason?"},
      {Json{{"code", 103}, {"reason", "topic mismatch"}, {"info", {{"profile_uid", "p-7"}}}},
       {ChannelError::Code::Global_TopicMismatch, "topic mismatch", Json{{"profile_uid", "p-7"}}},
       "channel error: Global_TopicMismatch - topic mismatch"},
      {Json{{"code", 999}, {"reason", "new"}}, {static_cast<ChannelError::Code>(999), "new", std::nullopt},
       "channel error: 999 - new"},
      {Json{{"code", "x"}}, {ChannelError::Code::BackendDomain, "malformed error reply: $.code: expected an integer, got string", std::nullopt},
       "channel error: BackendDomain - malformed error reply: $.code: expected an integer, got string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Assigned in place, so the address given to channels stays the same while calls and errors
    // start empty. The log is not reset, which works because the five expected lines differ from
    // one another.
    delegate = RecordingDelegate{};
    auto channel = Make();
    channel->Join();
    rig.wire().Receive(SocketRig::Reply(LastSent(), "error", c.response));
    ASSERT_EQ(delegate.calls, std::vector<std::string>{"join error"});
    EXPECT_EQ(delegate.errors[0], c.expected);
    EXPECT_TRUE(log.Has(spdlog::level::info, c.line));
    EXPECT_FALSE(channel->IsJoined());
  }
}

TEST_F(QXChannelTest, UnansweredJoinReportsTheTimeoutError) {
  auto channel = Make();
  channel->Join();
  // The rig's clock moves only by such calls, so ten seconds pass at once and no reply can arrive
  // in between.
  rig.clock->Advance(10s);
  ASSERT_EQ(delegate.calls, std::vector<std::string>{"join error"});
  EXPECT_EQ(delegate.errors[0], ChannelError::Timeout);
  EXPECT_TRUE(log.Has(spdlog::level::info, "channel error: Timeout - no reason?"));
}

TEST_F(QXChannelTest, ServerErrorCloseAndSocketLossReachTheDelegate) {
  struct Case {
    const char* name;
    // Takes the channel as well as the rig, because a server message must carry the join ref,
    // which is read after the join has been made.
    std::function<void(SocketRig&, TestChannel&)> happen;
    std::string expected;
  };
  const Case cases[] = {
      {"phx_error", [](SocketRig& r, TestChannel& c) { r.wire().Receive(Message{c.Channel().JoinRef(), std::nullopt, c.Topic(), "phx_error", Json::object()}); }, "error"},
      {"phx_close", [](SocketRig& r, TestChannel& c) { r.wire().Receive(Message{c.Channel().JoinRef(), std::nullopt, c.Topic(), "phx_close", Json::object()}); }, "close"},
      {"socket closed", [](SocketRig& r, TestChannel&) { r.wire().ServerClose(1001, "bye"); }, "error"},
      {"socket failed", [](SocketRig& r, TestChannel&) { r.wire().Fail({"lost", std::nullopt, NetException::Socket(SocketErrorCode::ConnectionReset, "reset")}); }, "error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own rig, since two of them end the connection. The channel is built before
    // the socket opens, which shows that construction needs no live connection, and it is declared
    // last so that it is destroyed before the watcher and the rig.
    SocketRig local;
    RecordingDelegate watcher;
    auto channel = std::make_unique<TestChannel>(local.socket, "t:1", &watcher);
    local.Open();
    channel->Join();
    local.wire().Receive(SocketRig::Reply(local.wire().SentMessages().back(), "ok"));
    c.happen(local, *channel);
    // Losing the socket counts as "error", not "close", whether the server closed it or the
    // transport failed. The exact comparison also rules out a second callback for the same event.
    EXPECT_EQ(watcher.calls, (std::vector<std::string>{"join", c.expected}));
    EXPECT_FALSE(channel->IsJoined());
  }
}

TEST_F(QXChannelTest, AfterLeaveNeitherErrorNorCloseReachesTheDelegate) {
  auto channel = Make();
  JoinOk(*channel);
  // Read before Leave, so the messages below carry the ref of the join that was left and look like
  // late answers from the server.
  const auto joinRef = channel->Channel().JoinRef();
  channel->Leave();
  EXPECT_EQ(LastSent().event, "phx_leave");
  rig.wire().Receive(Message{joinRef, std::nullopt, "rooms:abc", "phx_error", Json::object()});
  rig.wire().Receive(Message{joinRef, std::nullopt, "rooms:abc", "phx_close", Json::object()});
  // On a joined channel this would give "error", as the socket cases above show; after leaving,
  // the list must still hold the one join.
  rig.wire().ServerClose();
  EXPECT_EQ(delegate.calls, std::vector<std::string>{"join"});
}

TEST_F(QXChannelTest, SubscribedEventsArriveWhileTheObjectLives) {
  auto channel = Make();
  JoinOk(*channel);
  // The second field is empty because this is a server event and not a reply to a push of ours.
  rig.wire().Receive(Message{channel->Channel().JoinRef(), std::nullopt, "rooms:abc", "on_play", Json{{"m", 1}}});
  ASSERT_EQ(channel->plays.size(), 1u);
  EXPECT_EQ(channel->plays[0], (Json{{"m", 1}}));
}

TEST_F(QXChannelTest, ReplyHandlersTurnRepliesAndTimeoutsIntoResults) {
  auto channel = Make();
  JoinOk(*channel);
  std::vector<std::string> got;
  // Code 301 arrives as an error reply, so the Error handler runs and neither Ok nor Timeout adds
  // an entry.
  channel->Push("rematch")
      .Ok([&](const Json&) { got.push_back("ok"); })
      .Error([&](const ChannelError& e) { got.push_back("error " + CodeName(e.code)); })
      .Timeout([&] { got.push_back("timeout"); });
  rig.wire().Receive(SocketRig::Reply(LastSent(), "error", Json{{"code", 301}}));
  // Has a Timeout handler alone and gets no reply. The first push is already answered, so the ten
  // seconds below yield one "timeout" and not two.
  channel->Push("rematch").Timeout([&] { got.push_back("timeout"); });
  rig.clock->Advance(10s);
  EXPECT_EQ(got, (std::vector<std::string>{"error Game_InsufficientFunds", "timeout"}));
}

TEST_F(QXChannelTest, NothingReachesADestroyedChannelObject) {
  auto channel = Make();
  JoinOk(*channel);
  channel->Push("x").Ok([](const Json&) { ADD_FAILURE() << "reply after destruction"; });
  // Both values are taken before the reset: afterwards the channel can't be asked for its join
  // ref, and the push is known to be the last message sent only now.
  const auto push = LastSent();
  const auto joinRef = channel->Channel().JoinRef();
  channel.reset();
  rig.wire().Receive(SocketRig::Reply(push, "ok"));
  rig.wire().Receive(Message{joinRef, std::nullopt, "rooms:abc", "on_play", Json::object()});
  rig.wire().Receive(Message{joinRef, std::nullopt, "rooms:abc", "phx_error", Json::object()});
  // The single entry is the join from before the destruction. The late reply, event and error
  // carried matching refs and still reached neither the delegate nor the Ok handler.
  EXPECT_EQ(delegate.calls, std::vector<std::string>{"join"});
}

TEST_F(QXChannelTest, DelegateMayDestroyTheChannelFromItsCallback) {
  auto channel = Make();
  // Captures the owning pointer by reference, so the object dies while its own join error is still
  // being delivered. QXChannel therefore must not use its members once the delegate call returns.
  delegate.onAny = [&] { channel.reset(); };
  channel->Join();
  rig.wire().Receive(SocketRig::Reply(LastSent(), "error", Json{{"code", 202}}));
  EXPECT_EQ(channel, nullptr);
  EXPECT_EQ(delegate.calls, std::vector<std::string>{"join error"});
}

TEST_F(QXChannelTest, ReplacedDelegateGetsWhatFollows) {
  auto channel = Make();
  RecordingDelegate other;
  // Replaced before the join, so even the first callback has to go to the new delegate; the
  // pointer passed to the constructor gets nothing.
  channel->SetDelegate(&other);
  JoinOk(*channel);
  EXPECT_TRUE(delegate.calls.empty());
  EXPECT_EQ(other.calls, std::vector<std::string>{"join"});
}

}  // namespace
