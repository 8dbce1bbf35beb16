// The match channel on our Phoenix client over an in-process transport: the topic, every
// server event reaching the delegate with its record, the pushes with their payloads, and
// the rematch reply handling.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/match/MatchChannel.h"
#include "rules/MoveExtensions.h"
#include "tests/net/phoenix_fakes.h"
#include "tests/net/state_fixture.h"

using namespace nettest;

namespace {

// Writes the calls as lines to check their order, and keeps whole records beside them where a line
// would lose the details. The unnamed namespace keeps it apart from the Recorder of the lobby
// tests.
class Recorder final : public MatchChannel::Delegate {
 public:
  void OnJoin(QXChannel& c, const Json&) override { calls.push_back("join:" + c.Topic()); }
  void OnJoinError(QXChannel&, const ChannelError& e) override { calls.push_back("joinError:" + CodeName(e.code)); }
  void OnError(QXChannel&) override { calls.push_back("error"); }
  void OnClose(QXChannel&) override { calls.push_back("close"); }
  void OnGameReady() override { calls.push_back("ready"); }
  void OnGameState(const GameState::Serialized& s) override { calls.push_back("state:" + std::to_string(s.turn)); }
  void OnGameEnded(const QXNetwork::GameResult& r) override {
    results.push_back(r);
    calls.push_back("ended");
  }
  void OnPlay(const NetMove& m) override { calls.push_back("play:" + m.ToString()); }
  void OnChat(const QXNetwork::ChatEntry& e) override {
    chats.push_back(e);
    calls.push_back("chat");
  }
  void OnTieProposed() override { calls.push_back("tieProposed"); }
  void OnTieDeclined() override { calls.push_back("tieDeclined"); }
  void OnRematchRequested() override { calls.push_back("rematchRequested"); }
  // The optional tells two failures apart: a rematch_failed event brings no error, while a refused
  // or unanswered request brings one.
  void OnRematchFailed(const std::optional<ChannelError>& e) override {
    rematchErrors.push_back(e);
    calls.push_back("rematchFailed");
  }
  void OnRematchFulfilled(const std::string& id) override { calls.push_back("rematch:" + id); }

  std::vector<std::string> calls;
  std::vector<QXNetwork::GameResult> results;
  std::vector<QXNetwork::ChatEntry> chats;
  std::vector<std::optional<ChannelError>> rematchErrors;
};

class MatchChannelTest : public ::testing::Test {
 protected:
  MatchChannelTest() {
    socket = NetworkState::MakeSocketFactory(transports)("ws://127.0.0.1:4000/socket", "tok");
    socket->Connect();
    transports->Latest()->Open();
  }
  // Returns a joined channel on the heap, so that a test can destroy it early. The constructor has
  // just sent the join, hence the newest phx_join is the one to answer, and clearing removes its
  // "join:" line.
  std::unique_ptr<MatchChannel> Joined(const std::string& id = "g7") {
    auto channel = std::make_unique<MatchChannel>(socket, &recorder, id);
    Server().Reply(*Server().Last("phx_join"), "ok");
    recorder.calls.clear();
    return channel;
  }
  FakeTransport& Server() { return *transports->Latest(); }
  // The topic is fixed to "matches:g7", the default id of Joined. A channel created with another
  // id would not be reached by these events.
  void Event(const std::string& event, Json payload = Json::object()) { Server().ServerEvent("matches:g7", event, payload); }
  void Advance(double seconds) {
    // Pushes time out only as the engine is stepped; nothing here waits for real time.
    for (double t = 0; t < seconds; t += 0.05) engine->Step(0.05);
  }

  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>(std::make_unique<engine::NullBackend>());
  std::shared_ptr<FakeTransports> transports = std::make_shared<FakeTransports>();
  std::shared_ptr<phoenix::Socket> socket;
  Recorder recorder;
};

}  // namespace

TEST_F(MatchChannelTest, JoinsMatchesPlusTheIdWithoutParameters) {
  MatchChannel channel(socket, &recorder, "g7");
  EXPECT_EQ(channel.Topic(), "matches:g7");
  std::optional<Message> join = Server().Last("phx_join");
  ASSERT_TRUE(join);
  EXPECT_EQ(join->topic, "matches:g7");
  EXPECT_EQ(join->payload, Json::object());
  // A refused join uses the numeric code, and 303 is reported as Game_NotFound through
  // OnJoinError.
  Server().Reply(*join, "error", Json{{"code", 303}});
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"joinError:Game_NotFound"}));
}

// Sends each event once and compares the full list, so a missing, doubled or reordered call fails.
// game_ended and on_chat have tests of their own because their records need a closer look.
TEST_F(MatchChannelTest, ServerEventsReachTheDelegate) {
  auto channel = Joined();
  Event("game_ready");
  Event("on_game_state", Json{{"status", 0}, {"turn", 3},
                              {"board", {{"white_pieces", "1"}, {"black_pieces", "2"}, {"king_pieces", "0"}}}});
  Event("on_play", Json{{"move", {{"blocks", {9, 18}}}}});
  Event("tie_proposed");
  Event("tie_declined");
  Event("rematch_requested");
  Event("rematch_fulfilled", Json{{"game_id", "g8"}});
  Event("rematch_failed");
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"ready", "state:3", "play:{\"blocks\":[9,18]}", "tieProposed",
                                                       "tieDeclined", "rematchRequested", "rematch:g8", "rematchFailed"}));
  ASSERT_EQ(recorder.rematchErrors.size(), 1u);
  EXPECT_FALSE(recorder.rematchErrors[0]) << "rematch_failed carries no error";
}

TEST_F(MatchChannelTest, GameEndedCarriesTheInnerResult) {
  auto channel = Joined();
  // The record sits one level down, under "result". Its status is kept as the received text in
  // rawStatus.
  Event("game_ended", Json{{"result", {{"status", "won"}, {"coins_delta", 50}, {"rating_delta", 12}, {"rematch_available", true}}}});
  ASSERT_EQ(recorder.results.size(), 1u);
  const QXNetwork::GameResult& r = recorder.results[0];
  EXPECT_EQ(r.rawStatus, "won");
  EXPECT_EQ(r.coinsDelta, 50);
  EXPECT_EQ(r.ratingDelta, 12);
  EXPECT_TRUE(r.rematchAvailable);
}

TEST_F(MatchChannelTest, ChatEntriesArriveWithTheirSender) {
  auto channel = Joined();
  // Message and sender are siblings in the payload, "chat" and "player", and are joined into one
  // entry.
  Event("on_chat", Json{{"chat", {{"message", "hi"}, {"timestamp", "2026-12-23T10:00:00Z"}}},
                        {"player", {{"uid", "p2"}, {"username", "Zed"}, {"rating", 1400}}}});
  ASSERT_EQ(recorder.chats.size(), 1u);
  EXPECT_EQ(recorder.chats[0].Chat.Message, "hi");
  EXPECT_EQ(recorder.chats[0].Player.uid, "p2");
  // Must stop the test if empty, since the next line dereferences it. Writing the time back yields
  // the same text, so parsing loses nothing for this form.
  ASSERT_TRUE(recorder.chats[0].Chat.Timestamp);
  EXPECT_EQ(recorder.chats[0].Chat.Timestamp->ToText(), "2026-12-23T10:00:00Z");
}

namespace {

struct MalformedCase {
  const char* name;
  const char* event;
  Json payload;
};

class MatchMalformedTest : public MatchChannelTest, public ::testing::WithParamInterface<MalformedCase> {};

}  // namespace

TEST_P(MatchMalformedTest, IsDroppedWithAWarning) {
  auto channel = Joined();
  phoenixtest::LogCapture capture;
  // Joined has cleared the recorder and the capture starts after the join, so both checks below
  // see this event alone.
  Event(GetParam().event, GetParam().payload);
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_TRUE(capture.Contains(std::string("matches:g7: dropping ") + GetParam().event));
}

// A game_ended without a result is dropped here, unlike on the spectator channel, which reports it
// as an error result. In StateWithBadStatus the turn and the board are readable, so the status 9
// alone causes the drop.
INSTANTIATE_TEST_SUITE_P(
    Payloads, MatchMalformedTest,
    ::testing::Values(MalformedCase{"EndedWithoutResult", "game_ended", Json::object()},
                      MalformedCase{"EndedWithBadDelta", "game_ended", Json{{"result", {{"coins_delta", "lots"}}}}},
                      MalformedCase{"StateWithBadStatus", "on_game_state",
                                    Json{{"status", 9}, {"turn", 1}, {"board", {{"white_pieces", 1}, {"black_pieces", 2}, {"king_pieces", 0}}}}},
                      MalformedCase{"PlayWithoutMove", "on_play", Json::object()},
                      MalformedCase{"ChatWithNumberMessage", "on_chat", Json{{"chat", {{"message", 4}}}}},
                      MalformedCase{"RematchWithoutId", "rematch_fulfilled", Json::object()}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

TEST_F(MatchChannelTest, SendPlayWritesTheWireFormOfTheMove) {
  auto channel = Joined();
  // A man on c3 (18) takes d4 (27) landing on e5 (36), then f6 (45) landing on g7 (54).
  const Move doubleCapture(Block(18), {Step(Block(36), Block(27)), Step(Block(54), Block(45))});
  channel->SendPlay(MoveExtensions::ToNet(doubleCapture));
  ASSERT_TRUE(Server().Last("play"));
  // On the wire each captured square comes before its landing square, the reverse of Step's
  // arguments: start 18, then 27 and 36, then 45 and 54.
  EXPECT_EQ(Server().Last("play")->payload, (Json{{"blocks", {18, 27, 36, 45, 54}}}));
  // A step without a capture adds only its landing square, so the list is just start and end, 9
  // and 18.
  const Move plain(Block(9), {Step(Block(18))});
  channel->SendPlay(MoveExtensions::ToNet(plain));
  EXPECT_EQ(Server().Last("play")->payload, (Json{{"blocks", {9, 18}}}));
  EXPECT_EQ(Server().Last("play")->topic, "matches:g7");
}

TEST_F(MatchChannelTest, PushesAndTheirPayloads) {
  auto channel = Joined();
  QXNetwork::Chat chat;
  chat.Message = "hello";
  // Parsed from text and expected back as the same text in the push, so the sender's time is
  // passed on unchanged.
  chat.Timestamp = QXNetwork::DateTime::Parse("2026-12-23T11:00:00Z");
  channel->SendChat(chat);
  channel->OfferDraw();
  channel->Surrender();
  channel->RequestGameState();
  EXPECT_EQ(Server().Last("chat")->payload, (Json{{"message", "hello"}, {"timestamp", "2026-12-23T11:00:00Z"}}));
  // The wire name of a draw offer is "tie". Requests without data still send an empty object, not
  // null.
  EXPECT_EQ(Server().Last("tie")->payload, Json::object());
  EXPECT_EQ(Server().Last("surrender")->payload, Json::object());
  EXPECT_EQ(Server().Last("game_state")->payload, Json::object());
  EXPECT_TRUE(recorder.calls.empty()) << "a sent chat line is not shown until on_chat brings it back";
}

// Four requests with four outcomes: accepted, refused twice with different codes, and never
// answered. Only the last three report a failure.
TEST_F(MatchChannelTest, RematchReplyHandling) {
  auto channel = Joined();
  channel->RequestRematch();
  Server().Reply(*Server().Last("rematch"), "ok");
  EXPECT_TRUE(recorder.calls.empty()) << "\"ok\" waits for the outcome event";
  channel->RequestRematch();
  Server().Reply(*Server().Last("rematch"), "error", Json{{"code", 302}, {"reason", "unavailable"}});
  channel->RequestRematch();
  Server().Reply(*Server().Last("rematch"), "error", Json{{"code", 301}});
  channel->RequestRematch();
  // The clock runs for all four requests, but only the unanswered one may time out. Three errors
  // in total show that the "ok" reply ended its request too.
  Advance(10.1);
  ASSERT_EQ(recorder.rematchErrors.size(), 3u);
  // Checked before the arrow is used, since a failure may come without an error, as it does for
  // the rematch_failed event.
  ASSERT_TRUE(recorder.rematchErrors[0]);
  EXPECT_EQ(recorder.rematchErrors[0]->code, ChannelError::Code::Game_RematchUnavailable);
  EXPECT_EQ(recorder.rematchErrors[1]->code, ChannelError::Code::Game_InsufficientFunds);
  EXPECT_EQ(recorder.rematchErrors[2], ChannelError::Timeout);
}

TEST_F(MatchChannelTest, ADestroyedChannelRunsNoReplyHandler) {
  auto channel = Joined();
  channel->RequestRematch();
  // Copied while the channel is alive, because the late reply below has to answer exactly this
  // message after the channel is gone.
  const Message push = *Server().Last("rematch");
  channel->Leave();
  channel.reset();
  Server().Reply(push, "error", Json{{"code", 302}});
  // The late reply and the passing of the timeout are both tried, as either could call the
  // handler. The recorder outlives the channel, so such a call would show up in its list.
  Advance(10.1);
  EXPECT_TRUE(recorder.rematchErrors.empty());
}
