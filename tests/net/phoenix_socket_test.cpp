// The Phoenix client against a transport driven by hand: what goes on the wire, how
// replies, server events and socket loss reach the channels.
#include <gtest/gtest.h>

#include "net/phoenix/Channel.h"
#include "net/phoenix/Push.h"
#include "phoenix_fakes.h"

namespace {

using namespace phoenixtest;
using phoenix::Channel;
using phoenix::Message;

// Collects replies in arrival order; statuses[i] and responses[i] belong to the same reply. The
// hooks keep a pointer to this object, so it must outlive any push that can still call them.
struct Received {
  std::vector<std::string> statuses;
  std::vector<Json> responses;
  std::function<void(const Json&)> Hook(const std::string& status) {
    return [this, status](const Json& response) {
      statuses.push_back(status);
      responses.push_back(response);
    };
  }
};

// Registers for all three statuses, so a test that expects one also notices an unwanted other.
void Watch(phoenix::Push& push, Received& into) {
  push.Receive("ok", into.Hook("ok")).Receive("error", into.Hook("error")).Receive("timeout", into.Hook("timeout"));
}

class SocketTest : public ::testing::Test {
 protected:
  SocketRig rig;

  // A channel joined on an open socket; the join is frame 0.
  std::shared_ptr<Channel> Joined(const std::string& topic, Json params = Json::object()) {
    // Connects just once, so several channels made by this helper share one transport.
    if (!rig.socket->IsConnected()) rig.Open();
    auto channel = rig.socket->MakeChannel(topic, std::move(params));
    channel->Join();
    // The reply answers the last frame sent, which is the join just made. A second channel's join
    // is not frame 0, hence back().
    rig.wire().Receive(SocketRig::Reply(rig.wire().SentMessages().back(), "ok"));
    return channel;
  }
};

TEST_F(SocketTest, EndpointCarriesPercentEncodedParametersTokenFirstThenVersion) {
  // Each reserved character becomes its byte in hex: + is %2B, & is %26, = is %3D and / is %2F.
  // The é is two bytes in UTF-8 and gives %C3%A9.
  SocketRig encoded(std::vector<std::pair<std::string, std::string>>{{"token", "a+b&c=d/é"}});
  EXPECT_EQ(encoded.socket->EndpointURL(), "ws://127.0.0.1:4000/socket/websocket?token=a%2Bb%26c%3Dd%2F%C3%A9&vsn=2.0.0");
  encoded.socket->Connect();
  EXPECT_EQ(encoded.factory->last->request.url, encoded.socket->EndpointURL());
  // The log must not carry the query string; looking for the parameter's name catches a line that
  // prints the URL.
  for (const auto& line : encoded.logger.lines) EXPECT_EQ(line.find("token"), std::string::npos) << line;
}

TEST_F(SocketTest, FramesAreFiveElementArraysWithDecimalReferencesFromOneCounter) {
  auto& wire = rig.Open();
  auto channel = rig.socket->MakeChannel("rooms:lobby", Json{{"version", 4}});
  channel->Join();
  // Without this reply the pushes below would be held back and the frame count would be wrong.
  wire.Receive(SocketRig::Reply(wire.SentMessages()[0], "ok"));
  channel->PushEvent("start", Json{{"queue", "ranked"}});
  channel->PushEvent("metrics");
  channel->Leave();

  ASSERT_EQ(wire.sent.size(), 4u);
  // Elements are join reference, reference, topic, event and payload. The join takes 1 and uses it
  // as its own join reference; the later frames count on with 2, 3 and 4 but keep join reference
  // 1.
  EXPECT_EQ(wire.sent[0], R"(["1","1","rooms:lobby","phx_join",{"version":4}])");
  EXPECT_EQ(wire.sent[1], R"(["1","2","rooms:lobby","start",{"queue":"ranked"}])");
  // A push without a payload still sends {}, not null.
  EXPECT_EQ(wire.sent[2], R"(["1","3","rooms:lobby","metrics",{}])");
  EXPECT_EQ(wire.sent[3], R"(["1","4","rooms:lobby","phx_leave",{}])");
}

TEST_F(SocketTest, JoinWithoutParametersSendsAnEmptyObjectAndEachChannelHasItsOwnJoinReference) {
  auto& wire = rig.Open();
  auto a = rig.socket->MakeChannel("a:1");
  auto b = rig.socket->MakeChannel("b:1");
  a->Join();
  b->Join();
  const auto sent = wire.SentMessages();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].payload, Json::object());
  EXPECT_EQ(sent[0].joinRef, "1");
  EXPECT_EQ(sent[1].joinRef, "2");
  // Both channels draw from the socket's one counter, so b's join reference is 2 although it is
  // that channel's first frame.
  EXPECT_EQ(sent[1].ref, "2");
  EXPECT_EQ(a->JoinRef(), "1");
  EXPECT_EQ(b->JoinRef(), "2");
}

TEST_F(SocketTest, ReplyStatusSelectsTheHandlersOfThePushWithThatReference) {
  struct Case {
    std::string status;
    Json response;
  };
  // The third case is a reply from the server whose status is the word timeout; it reaches the
  // same handlers as a local timeout.
  const Case cases[] = {
      {"ok", Json{{"n", 1}}},
      {"error", Json{{"code", 204}, {"reason", "full"}}},
      {"timeout", Json::object()},
  };
  // A fresh rig for each case restarts the counter and the frame list, so sent[0] is the join,
  // sent[1] is one and sent[2] is two.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    SocketRig local;
    local.Open();
    auto channel = local.socket->MakeChannel("t:1");
    channel->Join();
    local.wire().Receive(SocketRig::Reply(local.wire().SentMessages()[0], "ok"));
    Received first, second;
    Watch(*channel->PushEvent("one"), first);
    Watch(*channel->PushEvent("two"), second);
    const auto sent = local.wire().SentMessages();
    local.wire().Receive(SocketRig::Reply(sent[2], c.status, c.response));
    // The two pushes differ in reference, so a reply to the second must leave the first waiting.
    EXPECT_TRUE(first.statuses.empty());
    ASSERT_EQ(second.statuses, std::vector<std::string>{c.status});
    EXPECT_EQ(second.responses[0], c.response);
    // A second reply with the same reference is not delivered again.
    local.wire().Receive(SocketRig::Reply(sent[2], c.status, c.response));
    EXPECT_EQ(second.statuses.size(), 1u);
  }
}

TEST_F(SocketTest, ReplyWithoutResponseGivesAnEmptyObjectAndLateHandlersSeeTheReceivedStatus) {
  auto channel = Joined("t:1");
  auto push = channel->PushEvent("x");
  auto sent = rig.wire().SentMessages().back();
  // Built by hand because SocketRig::Reply would add a response member.
  rig.wire().Receive(Message{sent.joinRef, sent.ref, "t:1", "phx_reply", Json{{"status", "ok"}}});
  Received late;
  // Registers after the reply has arrived; the push remembers its status and calls the matching
  // handler at once, leaving error and timeout silent.
  Watch(*push, late);
  ASSERT_EQ(late.statuses, std::vector<std::string>{"ok"});
  EXPECT_EQ(late.responses[0], Json::object());
}

TEST_F(SocketTest, UnansweredPushTimesOutAfterTheSocketTimeoutOnce) {
  auto channel = Joined("t:1");
  Received got;
  Watch(*channel->PushEvent("x"), got);
  // Stops 1 ms before the 10000 ms limit, so the next advance shows that the timer fires exactly
  // on it.
  rig.clock->Advance(9999ms);
  EXPECT_TRUE(got.statuses.empty());
  rig.clock->Advance(1ms);
  EXPECT_EQ(got.statuses, std::vector<std::string>{"timeout"});
  // The late reply finds nobody.
  rig.wire().Receive(SocketRig::Reply(rig.wire().SentMessages().back(), "ok"));
  EXPECT_EQ(got.statuses, std::vector<std::string>{"timeout"});
}

TEST_F(SocketTest, AnsweredPushCancelsItsTimer) {
  auto channel = Joined("t:1");
  Received got;
  Watch(*channel->PushEvent("x"), got);
  rig.wire().Receive(SocketRig::Reply(rig.wire().SentMessages().back(), "ok"));
  // Checks the join's timer as well as the push's: both were answered, so neither may remain.
  EXPECT_TRUE(rig.clock->timers.empty());
  rig.clock->Advance(60s);
  EXPECT_EQ(got.statuses, std::vector<std::string>{"ok"});
}

TEST_F(SocketTest, FramesWithAnotherJoinReferenceAreDroppedAsOutdated) {
  struct Case {
    const char* name;
    std::optional<std::string> joinRef;
    bool delivered;
  };
  // The channel's join reference is 1. The value 7 is larger and still dropped, so the check is
  // for equality and not for a lower number.
  const Case cases[] = {
      {"no join reference", std::nullopt, true},
      {"the current join", "1", true},
      {"an older join", "7", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SocketRig local;
    local.Open();
    auto channel = local.socket->MakeChannel("t:1");
    channel->Join();
    local.wire().Receive(SocketRig::Reply(local.wire().SentMessages()[0], "ok"));
    int events = 0;
    channel->On("on_play", [&](const Json&, const auto&) { ++events; });
    local.wire().Receive(Message{c.joinRef, std::nullopt, "t:1", "on_play", Json{{"m", 1}}});
    EXPECT_EQ(events, c.delivered ? 1 : 0);
  }
}

TEST_F(SocketTest, EventsReachOnlyTheirTopicAndMalformedFramesAreIgnored) {
  auto channel = Joined("t:1");
  std::vector<Json> got;
  channel->On("ev", [&](const Json& payload, const auto&) { got.push_back(payload); });
  // In turn: text that is not JSON, an object in place of the array, four elements in place of
  // five, an array as payload, a number as topic, and an object as join reference.
  const char* malformed[] = {
      "not json", "{}", R"(["1","2","t:1","ev"])", R"([null,null,"t:1","ev",[1]])", R"([null,null,5,"ev",{}])",
      R"([{},null,"t:1","ev",{}])",
  };
  for (const char* text : malformed) rig.wire().Receive(std::string(text));
  // Well formed, but for a topic that no channel here holds.
  rig.wire().Receive(Message{std::nullopt, std::nullopt, "t:2", "ev", Json{{"other", true}}});
  // A null payload is accepted and delivered as an empty object, so this is the one frame that
  // arrives.
  rig.wire().Receive(std::string(R"([null,null,"t:1","ev",null])"));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], Json::object());
}

TEST_F(SocketTest, FramesNestedPastTheLimitAreDroppedWithoutReachingTheChannel) {
  auto channel = Joined("t:1");
  std::vector<Json> got;
  channel->On("ev", [&](const Json& payload, const auto&) { got.push_back(payload); });
  // Builds a frame nested exactly the given number of levels deep; frame(4) carries {"x":[[]]}.
  // levels must be at least 2, since the subtraction is unsigned.
  auto frame = [](std::size_t levels) {
    // The frame's array and the payload object are two levels; the rest is the member.
    return R"([null,null,"t:1","ev",{"x":)" + std::string(levels - 2, '[') + std::string(levels - 2, ']') + "}]";
  };
  // The limit itself is allowed; one level more, below, is not.
  rig.wire().Receive(frame(phoenix::kMaxNesting));
  // A hostile server's payload tens of thousands deep: every copy of it would recurse.
  rig.wire().Receive(frame(60000));
  rig.wire().Receive(frame(phoenix::kMaxNesting + 1));
  // Brackets inside strings are text, not nesting.
  rig.wire().Receive(R"([null,null,"t:1","ev",{"x":")" + std::string(500, '[') + R"(\"["}])");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1]["x"].get<std::string>().size(), 502u);
}

TEST_F(SocketTest, ServerErrorAndCloseEventsChangeTheChannelState) {
  auto errored = Joined("e:1");
  auto closed = Joined("c:1");
  // The errored channel stays registered with the socket, whereas the closed one is removed, which
  // is what the count of 1 below shows.
  rig.wire().Receive(Message{errored->JoinRef(), std::nullopt, "e:1", "phx_error", Json::object()});
  rig.wire().Receive(Message{closed->JoinRef(), std::nullopt, "c:1", "phx_close", Json::object()});
  EXPECT_EQ(errored->GetState(), Channel::State::Errored);
  EXPECT_FALSE(errored->CanPush());
  EXPECT_EQ(closed->GetState(), Channel::State::Closed);
  EXPECT_EQ(rig.socket->Channels().size(), 1u);  // a closed channel leaves the socket
}

TEST_F(SocketTest, SocketLossErrorsEveryChannelThatIsJoinedOrJoiningBeforeTellingListeners) {
  struct Case {
    const char* name;
    bool viaError;
  };
  // Both ways of losing the connection must treat the channels alike; they differ in which socket
  // listener is told.
  for (const Case& c : {Case{"closed by the server", false}, Case{"failed", true}}) {
    SCOPED_TRACE(c.name);
    SocketRig local;
    auto& wire = local.Open();
    auto joined = local.socket->MakeChannel("joined:1");
    joined->Join();
    wire.Receive(SocketRig::Reply(wire.SentMessages()[0], "ok"));
    auto joining = local.socket->MakeChannel("joining:1");
    joining->Join();
    auto errored = local.socket->MakeChannel("errored:1");
    errored->Join();
    // Frames so far are the joins of joined, joining and errored, so index 2 is errored's join.
    // The join of leaving then becomes index 3.
    wire.Receive(SocketRig::Reply(wire.SentMessages()[2], "error"));
    auto leaving = local.socket->MakeChannel("leaving:1");
    leaving->Join();
    wire.Receive(SocketRig::Reply(wire.SentMessages()[3], "ok"));
    leaving->Leave();

    std::vector<std::string> order;
    // All four channels listen, but errored has already failed and leaving is on its way out, so
    // neither may report again.
    for (auto& ch : {joined, joining, errored, leaving})
      ch->On("phx_error", [&order, topic = ch->Topic()](const Json&, const auto&) { order.push_back(topic); });
    local.socket->OnClose([&](int, const std::string&) { order.push_back("socket close"); });
    local.socket->OnError([&](const phoenix::TransportError&) { order.push_back("socket error"); });

    if (c.viaError) wire.Fail({"read: reset", std::nullopt, NetException::Socket(SocketErrorCode::ConnectionReset, "reset")});
    else wire.ServerClose(1001, "going away");
    // The whole sequence is compared: channels come before the socket listener, and a failure does
    // not also raise a close.
    const std::vector<std::string> expected = {"joined:1", "joining:1", c.viaError ? "socket error" : "socket close"};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(joined->GetState(), Channel::State::Errored);
    EXPECT_EQ(joining->GetState(), Channel::State::Errored);
    EXPECT_FALSE(local.socket->IsConnected());
  }
}

TEST_F(SocketTest, TransportFailureIsKeptWithItsHttpStatus) {
  rig.socket->Connect();
  // Fails while still connecting, the point at which a declined upgrade has an HTTP status to
  // report.
  rig.wire().Fail({"refused", 403, NetException::Web(WebExceptionStatus::ProtocolError, "upgrade declined")});
  ASSERT_TRUE(rig.socket->LastError());
  EXPECT_EQ(rig.socket->LastError()->httpStatus, 403);
}

TEST_F(SocketTest, JoiningATopicThatAnotherChannelHoldsLeavesThatChannelFirst) {
  auto& wire = rig.Open();
  auto first = rig.socket->MakeChannel("matches:9");
  first->Join();  // still joining
  auto second = rig.socket->MakeChannel("matches:9");
  second->Join();
  const auto sent = wire.SentMessages();
  // The leave lies between the two joins and carries join reference 1, the first channel's. No
  // reply arrives, so the first channel remains in Leaving.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1].event, "phx_leave");
  EXPECT_EQ(sent[1].joinRef, "1");
  EXPECT_EQ(sent[2].event, "phx_join");
  EXPECT_EQ(first->GetState(), Channel::State::Leaving);
  EXPECT_EQ(second->GetState(), Channel::State::Joining);
}

TEST_F(SocketTest, PushesBeforeTheJoinAreHeldAndSentInOrderOnceJoined) {
  auto& wire = rig.Open();
  auto channel = rig.socket->MakeChannel("t:1");
  channel->Join();
  channel->PushEvent("a", Json{{"n", 1}});
  channel->PushEvent("b", Json{{"n", 2}});
  // Just the join is on the wire; a and b wait for its reply and then go out in the order they
  // were pushed.
  ASSERT_EQ(wire.sent.size(), 1u);
  wire.Receive(SocketRig::Reply(wire.SentMessages()[0], "ok"));
  const auto sent = wire.SentMessages();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1].event, "a");
  EXPECT_EQ(sent[2].event, "b");
  EXPECT_EQ(sent[1].joinRef, "1");
}

TEST_F(SocketTest, HeldPushTimeoutRunsFromThePushNotFromTheJoin) {
  auto& wire = rig.Open();
  auto channel = rig.socket->MakeChannel("t:1");
  // The join gets 60 s so that it is still pending when the early push expires at 10 s.
  channel->Join(std::chrono::milliseconds(60000));
  Received early, late;
  Watch(*channel->PushEvent("early"), early);
  rig.clock->Advance(6s);
  Watch(*channel->PushEvent("late"), late);
  // The clock is now at 10 s: early, pushed at 0, has used up its 10 s, while late, pushed at 6 s,
  // has until 16 s.
  rig.clock->Advance(4s);
  EXPECT_EQ(early.statuses, std::vector<std::string>{"timeout"});
  EXPECT_TRUE(late.statuses.empty());
  wire.Receive(SocketRig::Reply(wire.SentMessages()[0], "ok"));
  // The timed-out push is never sent; the other goes out and still times out on its own clock.
  const auto sent = wire.SentMessages();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].event, "late");
  rig.clock->Advance(6s);
  EXPECT_EQ(late.statuses, std::vector<std::string>{"timeout"});
}

TEST_F(SocketTest, FramesMadeBeforeTheSocketOpensAreSentWhenItOpens) {
  auto channel = rig.socket->MakeChannel("t:1");
  // Joining needs no connection; the frame waits in the socket and Connect alone does not release
  // it.
  channel->Join();
  rig.socket->Connect();
  auto& wire = rig.wire();
  EXPECT_TRUE(wire.sent.empty());
  wire.Open();
  ASSERT_EQ(wire.sent.size(), 1u);
  EXPECT_EQ(wire.SentMessages()[0].event, "phx_join");
}

TEST_F(SocketTest, JoinTimeoutSendsALeaveAndLeavesTheChannelErrored) {
  auto& wire = rig.Open();
  auto channel = rig.socket->MakeChannel("t:1");
  Received got;
  Watch(*channel->Join(), got);
  // The timeout handler runs, and a leave is sent too, so a server that accepted the join late is
  // told to drop it.
  rig.clock->Advance(10s);
  EXPECT_EQ(got.statuses, std::vector<std::string>{"timeout"});
  EXPECT_EQ(channel->GetState(), Channel::State::Errored);
  const auto sent = wire.SentMessages();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].event, "phx_leave");
  EXPECT_EQ(sent[1].joinRef, "1");
  // No automatic rejoin.
  rig.clock->Advance(120s);
  EXPECT_EQ(wire.sent.size(), 2u);
}

TEST_F(SocketTest, JoinErrorLeavesTheChannelErroredWithoutRejoining) {
  auto& wire = rig.Open();
  auto channel = rig.socket->MakeChannel("t:1");
  Received got;
  Watch(*channel->Join(), got);
  wire.Receive(SocketRig::Reply(wire.SentMessages()[0], "error", Json{{"code", 101}}));
  EXPECT_EQ(got.statuses, std::vector<std::string>{"error"});
  EXPECT_EQ(channel->GetState(), Channel::State::Errored);
  rig.clock->Advance(120s);
  // Unlike a timeout, a refused join sends no leave, so the join stays the single frame.
  EXPECT_EQ(wire.sent.size(), 1u);
}

TEST_F(SocketTest, SecondJoinOfTheSameChannelSendsNothing) {
  auto channel = Joined("t:1");
  // Taken after the join and its reply, so any frame from the second Join would show up as a
  // difference.
  const auto before = rig.wire().sent.size();
  channel->Join();
  EXPECT_EQ(rig.wire().sent.size(), before);
  EXPECT_EQ(channel->GetState(), Channel::State::Joined);
}

TEST_F(SocketTest, LeaveOnAConnectedSocketWaitsForTheReply) {
  auto channel = Joined("t:1");
  int closes = 0;
  channel->On("phx_close", [&](const Json&, const auto&) { ++closes; });
  auto leave = channel->Leave();
  EXPECT_EQ(channel->GetState(), Channel::State::Leaving);
  EXPECT_EQ(closes, 0);
  // The reply to the leave is what raises phx_close, closes the channel and removes it from the
  // socket.
  rig.wire().Receive(SocketRig::Reply(rig.wire().SentMessages().back(), "ok"));
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(channel->GetState(), Channel::State::Closed);
  EXPECT_TRUE(rig.socket->Channels().empty());
}

TEST_F(SocketTest, LeaveOnASocketThatIsNotConnectedCompletesAtOnce) {
  struct Case {
    const char* name;
    bool everOpened;
  };
  for (const Case& c : {Case{"never opened", false}, Case{"lost", true}}) {
    SCOPED_TRACE(c.name);
    SocketRig local;
    std::shared_ptr<Channel> channel;
    if (c.everOpened) {
      auto& wire = local.Open();
      channel = local.socket->MakeChannel("t:1");
      channel->Join();
      wire.Receive(SocketRig::Reply(wire.SentMessages()[0], "ok"));
      // The loss puts the joined channel in Errored before Leave is called.
      wire.ServerClose();
    } else {
      channel = local.socket->MakeChannel("t:1");
      channel->Join();
    }
    // In the first case Connect was never called, so no transport exists and last is null; the
    // check before the final comparison is there for the same reason.
    const std::size_t sentBefore = local.factory->last ? local.wire().sent.size() : 0;
    Received got;
    // Leave has already finished when the handlers are attached; the push hands them its stored
    // ok.
    Watch(*channel->Leave(), got);
    EXPECT_EQ(got.statuses, std::vector<std::string>{"ok"});
    EXPECT_EQ(channel->GetState(), Channel::State::Closed);
    EXPECT_TRUE(local.socket->Channels().empty());
    if (local.factory->last) {
      EXPECT_EQ(local.wire().sent.size(), sentBefore);
    }
  }
}

TEST_F(SocketTest, DisconnectClosesTheTransportQuietly) {
  auto channel = Joined("t:1");
  int errors = 0, closes = 0;
  // Listens for the two notifications that a lost connection would cause, to show that a requested
  // Disconnect raises neither.
  channel->On("phx_error", [&](const Json&, const auto&) { ++errors; });
  rig.socket->OnClose([&](int, const std::string&) { ++closes; });
  rig.socket->Disconnect();
  // The transport is gone; nothing was reported.
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(closes, 0);
  EXPECT_FALSE(rig.socket->IsConnected());
  EXPECT_FALSE(channel->CanPush());
}

TEST_F(SocketTest, OffStopsOneListener) {
  int opens = 0;
  auto token = rig.socket->OnOpen([&] { ++opens; });
  rig.socket->OnOpen([&] { opens += 10; });
  // Removes the first listener by its token. The second adds 10, so a total of 11 would mean that
  // both had run.
  rig.socket->Off(token);
  rig.Open();
  EXPECT_EQ(opens, 10);
}

TEST_F(SocketTest, ListenerMayDropTheSocketFromInsideItsNotification) {
  auto channel = Joined("t:1");
  std::weak_ptr<phoenix::Socket> weak = rig.socket;
  // Captures by reference so that it can release the rig's socket, which would otherwise keep the
  // object alive.
  channel->On("phx_error", [&](const Json&, const auto&) {
    rig.socket->Disconnect();
    rig.socket.reset();
  });
  // A copy of the transport's callback runs; the socket must survive its own notification.
  auto onClose = rig.wire().request.onClose;
  auto& wire = rig.wire();
  wire.state = phoenix::TransportState::Closed;
  // wire may refer to a destroyed transport once this returns, so it is not used again.
  onClose(wire, 1006, "");
  // The channel is still held here, so this also shows that it does not keep the socket alive.
  EXPECT_TRUE(weak.expired());
}

}  // namespace
