/*
 * Feeds text frames to a PhoenixSocket and checks the JSON it sends back, with no network beneath.
 * A frame is an array of join reference, message reference, topic, event and payload, so in the
 * checks [3] is the event and [4] the payload. The fixture's registry builds an EchoChannel for
 * "echo:" topics, and the socket's sink parses each outgoing text into a list that Take empties.
 * Tests therefore join first, take the join's frames, and then look at the exchange they are
 * about. The last two tests bring their own registries.
 */
#include "server/PhoenixSocket.h"

#include <gtest/gtest.h>

using namespace server;

namespace {

// An echo channel: replies with what it got, pushes "pushed" while handling "push",
// throws on "boom", pushes "hello" right after the join.
class EchoChannel : public Channel {
 public:
  // The counter belongs to the fixture and must outlive the channel. It rises here and falls in
  // the destructor, which lets a test see whether a channel object was really destroyed and not
  // just forgotten by topic.
  explicit EchoChannel(std::shared_ptr<ChannelOutlet> outlet, int* alive) : outlet_(std::move(outlet)), alive_(alive) {
    ++*alive_;
  }
  ~EchoChannel() override { --*alive_; }
  void AfterJoin() override { outlet_->Push("hello", Json::object()); }
  Json HandleIn(const std::string& event, const Json& payload) override {
    // Thrown before a reply exists, so the client gets phx_error in place of an answer.
    if (event == "boom") throw std::runtime_error("boom");
    // This push is made before the reply is returned, yet the client must see the reply first. The
    // socket has to hold it back until then.
    if (event == "push") outlet_->Push("pushed", Json::object());
    return OkReply({{"event", event}, {"payload", payload}});
  }

 private:
  std::shared_ptr<ChannelOutlet> outlet_;
  int*                           alive_;
};

class SocketTest : public ::testing::Test {
 protected:
  SocketTest() {
    registry.Register("echo:", [this](const JoinRequest& r) -> JoinOutcome {
      // A refusal is an error reply with a null channel; nothing is constructed, so the counter
      // stays at 0.
      if (r.payload.value("refuse", false)) return {ErrorReply(7, "refused"), nullptr};
      return {OkReply({{"joined", r.topic}}), std::make_unique<EchoChannel>(r.outlet, &alive)};
    });
    // The limit of three channels is what the join flood test counts against. The sink parses each
    // text, so a frame that is not valid JSON throws here.
    socket = std::make_unique<PhoenixSocket>(registry, SocketIdentity{1}, SocketLimits{3},
                                             [this](std::string text) { sent.push_back(Json::parse(text)); });
  }

  std::vector<Json> Take() {
    std::vector<Json> out;
    // Swapping leaves the list empty, so the next Take returns just the frames sent after this
    // one.
    out.swap(sent);
    return out;
  }

  ChannelRegistry                registry;
  int                            alive = 0;
  std::vector<Json>              sent;
  // Declared last so that it is destroyed first, while the registry it was given and the counter
  // its channels decrement still exist.
  std::unique_ptr<PhoenixSocket> socket;
};

}  // namespace

TEST_F(SocketTest, HeartbeatIsAnsweredOnThePhoenixTopic) {
  socket->HandleText(R"([null,"1","phoenix","heartbeat",{}])");
  auto out = Take();
  ASSERT_EQ(out.size(), 1u);
  // The reply repeats the request's references: a null join reference and message reference "1".
  EXPECT_EQ(out[0], Json::parse(R"([null,"1","phoenix","phx_reply",{"status":"ok","response":{}}])"));
}

TEST_F(SocketTest, JoinRepliesThenPushesWithTheJoinReference) {
  socket->HandleText(R"(["1","1","echo:a","phx_join",{}])");
  auto out = Take();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], Json::parse(R"(["1","1","echo:a","phx_reply",{"status":"ok","response":{"joined":"echo:a"}}])"));
  // A push answers no request, so its message reference is null; the join reference tells the
  // client which join it belongs to.
  EXPECT_EQ(out[1], Json::parse(R"(["1",null,"echo:a","hello",{}])"));
  EXPECT_TRUE(socket->IsJoined("echo:a"));
  EXPECT_EQ(registry.Members("echo:"), 1);
}

TEST_F(SocketTest, PushesMadeWhileHandlingFollowTheReply) {
  socket->HandleText(R"(["1","1","echo:a","phx_join",{}])");
  Take();
  socket->HandleText(R"(["1","2","echo:a","push",{"x":1}])");
  auto out = Take();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0][3], "phx_reply");
  EXPECT_EQ(out[0][4]["response"]["payload"]["x"], 1);
  EXPECT_EQ(out[1][3], "pushed");
}

TEST_F(SocketTest, RefusedAndUnknownJoins) {
  socket->HandleText(R"(["1","1","echo:a","phx_join",{"refuse":true}])");
  socket->HandleText(R"(["2","2","nowhere:a","phx_join",{}])");
  auto out = Take();
  ASSERT_EQ(out.size(), 2u);
  // The factory's own error passes through with its code, while the socket's error for a topic
  // with no factory has only a reason.
  EXPECT_EQ(out[0][4], Json::parse(R"({"status":"error","response":{"code":7,"reason":"refused"}})"));
  EXPECT_EQ(out[1][4], Json::parse(R"({"status":"error","response":{"reason":"unmatched topic"}})"));
  EXPECT_EQ(socket->channelCount(), 0u);
  EXPECT_EQ(alive, 0);
}

TEST_F(SocketTest, EventsForTopicsNotJoinedOrOfAnEarlierJoinAreRefused) {
  socket->HandleText(R"(["1","1","echo:a","ping",{}])");
  socket->HandleText(R"(["5","2","echo:b","phx_join",{}])");
  Take();
  socket->HandleText(R"(["4","3","echo:b","ping",{}])");  // stale join reference
  socket->HandleText(R"(["5","4","echo:b","ping",{}])");
  auto out = Take();
  ASSERT_EQ(out.size(), 2u);
  // The channel was joined under reference 5, so a frame carrying 4 is treated as if the topic
  // were not joined. The same event under 5 goes through.
  EXPECT_EQ(out[0][4]["response"]["reason"], "unmatched topic");
  EXPECT_EQ(out[1][4]["status"], "ok");
}

TEST_F(SocketTest, LeaveRepliesAndClosesTheChannel) {
  socket->HandleText(R"(["1","1","echo:a","phx_join",{}])");
  Take();
  socket->HandleText(R"(["1","2","echo:a","phx_leave",{}])");
  auto out = Take();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], Json::parse(R"(["1","2","echo:a","phx_reply",{"status":"ok","response":{}}])"));
  // The reply carries the leave's message reference, 2, but the close carries the join's
  // reference, 1, in both places.
  EXPECT_EQ(out[1], Json::parse(R"(["1","1","echo:a","phx_close",{}])"));
  EXPECT_FALSE(socket->IsJoined("echo:a"));
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(registry.Members("echo:"), 0);
  // Leaving again is already done.
  socket->HandleText(R"(["1","3","echo:a","phx_leave",{}])");
  EXPECT_EQ(Take()[0][4]["status"], "ok");
}

TEST_F(SocketTest, RejoinReplacesTheEarlierChannel) {
  socket->HandleText(R"(["1","1","echo:a","phx_join",{}])");
  Take();
  socket->HandleText(R"(["2","2","echo:a","phx_join",{}])");
  auto out = Take();
  // Three frames: the old channel's close under reference 1, the new join's reply under 2, and the
  // new channel's "hello".
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], Json::parse(R"(["1","1","echo:a","phx_close",{}])"));
  EXPECT_EQ(out[1][0], "2");
  EXPECT_EQ(out[1][4]["status"], "ok");
  // Joined twice but counted once, so the first channel was destroyed and not merely hidden by the
  // second.
  EXPECT_EQ(alive, 1);
}

TEST_F(SocketTest, AThrowingHandlerErrorsOnlyItsChannel) {
  socket->HandleText(R"(["1","1","echo:a","phx_join",{}])");
  socket->HandleText(R"(["2","2","echo:b","phx_join",{}])");
  Take();
  socket->HandleText(R"(["1","3","echo:a","boom",{}])");
  auto out = Take();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], Json::parse(R"(["1","1","echo:a","phx_error",{}])"));
  EXPECT_FALSE(socket->IsJoined("echo:a"));
  EXPECT_TRUE(socket->IsJoined("echo:b"));
}

TEST_F(SocketTest, JoinFloodStopsAtTheChannelLimit) {
  // Each join has its own topic, so none replaces an earlier one. The first 3 fit and the other 50
  // - 3 = 47 are refused.
  for (int i = 0; i < 50; ++i)
    socket->HandleText(Json::array({std::to_string(i), std::to_string(i), "echo:" + std::to_string(i), "phx_join",
                                    Json::object()})
                           .dump());
  EXPECT_EQ(socket->channelCount(), 3u);
  int refused = 0;
  for (const auto& f : Take())
    if (f[3] == "phx_reply" && f[4]["status"] == "error") {
      EXPECT_EQ(f[4]["response"]["reason"], "too many channels");
      ++refused;
    }
  EXPECT_EQ(refused, 47);
}

TEST_F(SocketTest, MalformedFramesAreAnsweredWhenPossibleOtherwiseDropped) {
  socket->HandleText("garbage");
  // Valid JSON, but too short to hold a topic and a message reference, so there is nothing to
  // address an answer to.
  socket->HandleText(R"([1,2])");
  EXPECT_TRUE(Take().empty());
  // Here only the payload is wrong, an array instead of an object, so the error can go back under
  // reference 9.
  socket->HandleText(R"(["1","9","echo:a","phx_join",[]])");
  auto out = Take();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0][1], "9");
  EXPECT_EQ(out[0][4]["response"]["reason"], "malformed payload");
  EXPECT_EQ(socket->channelCount(), 0u);
}

TEST_F(SocketTest, ClosedSocketDropsChannelsSilently) {
  socket->HandleText(R"(["1","1","echo:a","phx_join",{}])");
  Take();
  socket->HandleClosed();
  EXPECT_EQ(alive, 0);
  // No phx_close is sent for the dropped channel, as nobody is left to read it; later frames are
  // ignored too, even a heartbeat.
  EXPECT_TRUE(Take().empty());
  socket->HandleText(R"([null,"2","phoenix","heartbeat",{}])");
  EXPECT_TRUE(Take().empty());
}

TEST(ChannelRegistry, LongestPrefixWins) {
  ChannelRegistry r;
  int             which = 0;
  r.Register("rooms:", [&](const JoinRequest&) { which = 1; return JoinOutcome{}; });
  r.Register("rooms:lobby", [&](const JoinRequest&) { which = 2; return JoinOutcome{}; });
  Json           payload = Json::object();
  SocketIdentity who;
  std::string    topic = "rooms:lobby";
  (*r.Find(topic))(JoinRequest{topic, payload, who, nullptr});
  // Both prefixes match this topic. The longer one is chosen, not the first registered.
  EXPECT_EQ(which, 2);
  topic = "rooms:abc";
  (*r.Find(topic))(JoinRequest{topic, payload, who, nullptr});
  EXPECT_EQ(which, 1);
  // No match gives a null pointer, so a caller must check before calling through it.
  EXPECT_EQ(r.Find("global:x"), nullptr);
}

TEST_F(SocketTest, PushesOfAChannelThatFailsInItsFirstPushesAreNotSent) {
  ChannelRegistry r;
  struct Failing : Channel {
    explicit Failing(std::shared_ptr<ChannelOutlet> o) : outlet(std::move(o)) {}
    void AfterJoin() override {
      outlet->Push("early", Json::object());
      // Fails after a push was made but before it was sent.
      throw std::runtime_error("broken");
    }
    Json                           HandleIn(const std::string&, const Json&) override { return OkReply(); }
    std::shared_ptr<ChannelOutlet> outlet;
  };
  r.Register("bad:", [](const JoinRequest& j) { return JoinOutcome{OkReply(), std::make_unique<Failing>(j.outlet)}; });
  std::vector<Json> out;
  PhoenixSocket     s(r, SocketIdentity{1}, SocketLimits{}, [&](std::string t) { out.push_back(Json::parse(t)); });
  s.HandleText(R"(["1","1","bad:x","phx_join",{}])");
  // The join had succeeded, so its ok reply still goes out, followed by the error; "early" is
  // discarded between them.
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0][3], "phx_reply");
  EXPECT_EQ(out[1][3], "phx_error");
  EXPECT_FALSE(s.IsJoined("bad:x"));
}
