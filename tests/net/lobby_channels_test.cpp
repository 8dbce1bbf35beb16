// The six lobby channel classes on our Phoenix client over an in-process transport: their
// topics and join payloads, the server's events reaching the delegates as records, the
// pushes, and what a malformed payload does.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/lobby/LobbyChannel.h"
#include "net/lobby/MatchmakingLobbyChannel.h"
#include "net/lobby/MatchmakingQueue.h"
#include "net/lobby/MatchmakingSessionChannel.h"
#include "net/lobby/RoomChannel.h"
#include "net/lobby/SpectatorLobbyChannel.h"
#include "net/lobby/SpectatorSessionChannel.h"
#include "tests/net/phoenix_fakes.h"
#include "tests/net/state_fixture.h"

using namespace nettest;

namespace {

// One recorder for every lobby delegate: each call is written as a short line.
class Recorder final : public MatchmakingLobbyChannel::Delegate,
                       public MatchmakingSessionChannel::Delegate,
                       public LobbyChannel::Delegate,
                       public RoomChannel::Delegate,
                       public SpectatorLobbyChannel::Delegate,
                       public SpectatorSessionChannel::Delegate {
 public:
  // One definition overrides the function of this signature in every delegate base, so a single
  // recorder can be handed to any of the six channel classes. The topic in the line tells which
  // channel joined.
  void OnJoin(QXChannel& c, const Json&) override { calls.push_back("join:" + c.Topic()); }
  void OnJoinError(QXChannel&, const ChannelError& error) override { calls.push_back("joinError:" + CodeName(error.code)); }
  void OnError(QXChannel&) override { calls.push_back("error"); }
  void OnClose(QXChannel&) override { calls.push_back("close"); }
  void OnMatchFound(const std::string& sessionId) override { calls.push_back("found:" + sessionId); }
  void OnMatchTimeout() override { calls.push_back("timeout"); }
  void OnMatchDeclined() override { calls.push_back("declined"); }
  // Both the matchmaking session and the room channel report here. A game without an id is written
  // as "ready:-", so a lost id shows up as a mismatch instead of an empty optional being read.
  void OnMatchReady(const QXNetwork::Game& game) override { calls.push_back("ready:" + game.id.value_or("-")); }
  void OnRoomList(const QXNetwork::RoomList& list) override { calls.push_back("rooms:" + std::to_string(list.rooms.size())); }
  void OnRoomOpened(const QXNetwork::Room& room) override { calls.push_back("opened:" + room.id.value_or("-")); }
  void OnRoomFilled(const std::string& id) override { calls.push_back("filled:" + id); }
  void OnRoomClosed(const std::string& id) override { calls.push_back("closed:" + id); }
  void OnGameList(const QXNetwork::GameList& list) override { calls.push_back("games:" + std::to_string(list.games.size())); }
  void OnGameAdded(const QXNetwork::Game& game) override { calls.push_back("added:" + game.id.value_or("-")); }
  void OnGameRemoved(const std::string& id) override { calls.push_back("removed:" + id); }
  // Only the turn is kept, so a test that compares these lines says nothing about which pieces
  // were read from the board.
  void OnGameState(const GameState::Serialized& s) override { calls.push_back("state:" + std::to_string(s.turn)); }
  // The result is written as its enum number; SpectatorEndedTest builds its expected line with the
  // same cast, so the two agree whatever the numbering is.
  void OnGameEnded(QXNetwork::SimpleGameResult r) override { calls.push_back("ended:" + std::to_string(static_cast<int>(r))); }
  void OnPlay(const NetMove& move) override { calls.push_back("play:" + move.ToString()); }

  std::vector<std::string> calls;
};

// Base of the channel tests: an open socket, the server's end of it and one recorder. Channels are
// created in the test bodies, so they are destroyed before the socket and the recorder they point
// to.
class LobbyChannelsTest : public ::testing::Test {
 protected:
  LobbyChannelsTest() {
    // The default member initialisers have run by now, so the factory can take the shared
    // transports object. The test keeps its own reference to it and through that plays the server.
    socket = NetworkState::MakeSocketFactory(transports)("ws://127.0.0.1:4000/socket", "tok");
    socket->Connect();
    // The transport has to be opened by hand. After this a channel's join can be read from the
    // transport as soon as the channel has been constructed.
    transports->Latest()->Open();
  }

  // The newest transport is looked up on each call rather than stored, so a reference kept across
  // a reconnect could point to the old one.
  FakeTransport& Server() { return *transports->Latest(); }
  // Answers the channel's join with "ok" and forgets the calls so far.
  void Accept(const QXChannel& channel) {
    // The join is looked up by topic, so several channels can be accepted in any order. The
    // channel must already have sent its join, because the optional is dereferenced without a
    // check.
    Server().Reply(*Server().Last("phx_join", channel.Topic()), "ok");
    // The reply has recorded "join:<topic>" by now. Clearing drops the lines of all channels, not
    // just this one, so whatever a test wants to compare must happen after its last Accept.
    recorder.calls.clear();
  }
  void Advance(double seconds) {
    // Time moves only when the engine is stepped, so a timeout is tested without waiting.
    // Advance(10.1) makes about 202 steps of 0.05 s, and the sum may pass the requested time by up
    // to one step.
    for (double t = 0; t < seconds; t += 0.05) engine->Step(0.05);
  }

  // Declared first and therefore destroyed last, after the socket and the transports. The null
  // backend lets the engine be stepped without a real one behind it.
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>(std::make_unique<engine::NullBackend>());
  std::shared_ptr<FakeTransports> transports = std::make_shared<FakeTransports>();
  std::shared_ptr<phoenix::Socket> socket;
  // Channels receive the plain address of this member and do not own it, so it has to outlive
  // them.
  Recorder recorder;
};

// A complete game record in which only the id varies. Tests can tell games apart by that id, and a
// parse that fails on this record points to the parser and not to a missing member.
Json GameJson(const std::string& id) {
  return Json{{"id", id}, {"name", "g"}, {"time_limit", 30},
              {"white_player", {{"uid", "w"}, {"username", "W"}, {"rating", 1500}}},
              {"black_player", {{"uid", "b"}, {"username", "B"}, {"rating", 1300}}}};
}

}  // namespace

TEST(MatchmakingQueueTest, NamesAndTitles) {
  EXPECT_EQ(MatchmakingQueueMethods::Name(MatchmakingQueue::Ranked), "ranked");
  EXPECT_EQ(MatchmakingQueueMethods::Title(MatchmakingQueue::Ranked), "generic_term_ranked");
  // The value 3 names no queue. Both lookups must throw for it instead of returning some text that
  // would then be sent or shown.
  const auto rogue = static_cast<MatchmakingQueue>(3);
  // The exception is caught by hand, rather than with EXPECT_THROW, because its text is compared
  // too. ADD_FAILURE is reached only if the call returns normally.
  try {
    MatchmakingQueueMethods::Name(rogue);
    ADD_FAILURE() << "Name accepted a rogue queue";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Rogue MatchmakingQueue");
  }
  try {
    MatchmakingQueueMethods::Title(rogue);
    ADD_FAILURE() << "Title accepted a rogue queue";
  } catch (const std::invalid_argument& e) {
    // This text differs from the one thrown by Name in case and spacing, so the two messages
    // cannot be swapped or shared without changing the test.
    EXPECT_STREQ(e.what(), "Rogue matchmaking queue");
  }
}

namespace {

// One channel class with one way of constructing it. The constructors take different arguments, so
// each case brings a function that hides them behind the common base class.
struct TopicCase {
  const char* name;
  std::function<std::unique_ptr<QXChannel>(const std::shared_ptr<phoenix::Socket>&, Recorder&)> make;
  const char* topic;
  // The exact payload expected in the join message. Joining without parameters is an empty object,
  // which is not equal to a null Json.
  Json params;
};

class LobbyTopicTest : public LobbyChannelsTest, public ::testing::WithParamInterface<TopicCase> {};

}  // namespace

TEST_P(LobbyTopicTest, JoinsItsTopicAtOnceWithItsParameters) {
  // Construction is the whole action under test. No join call follows, so the message found below
  // can only have come from the constructor.
  auto channel = GetParam().make(socket, recorder);
  EXPECT_EQ(channel->Topic(), GetParam().topic);
  std::optional<Message> join = Server().Last("phx_join");
  ASSERT_TRUE(join) << "the constructor joins";
  EXPECT_EQ(join->topic, GetParam().topic);
  EXPECT_EQ(join->payload, GetParam().params);
  Server().Reply(*join, "ok");
  // The whole list is compared, so a second join report or a stray error would fail as well. The
  // line is already there when Reply returns, with no engine step in between.
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{std::string("join:") + GetParam().topic}));
  EXPECT_TRUE(channel->IsJoined());
}

// Seven cases for six classes, since RoomChannel appears twice. Without a password the payload is
// {}, and with "sesame" it is {"password":"sesame"}, so an unused password is left out and not
// sent as null. The case names become part of the test names, which allows only letters, digits
// and underscores there, and they must be unique.
INSTANTIATE_TEST_SUITE_P(
    Classes, LobbyTopicTest,
    ::testing::Values(
        TopicCase{"MatchmakingLobby", [](auto& s, Recorder& r) { return std::make_unique<MatchmakingLobbyChannel>(s, &r); },
                  "matchmaking:lobby", Json::object()},
        TopicCase{"MatchmakingSession",
                  [](auto& s, Recorder& r) { return std::make_unique<MatchmakingSessionChannel>(s, &r, "s42"); },
                  "matchmaking:s42", Json::object()},
        TopicCase{"RoomLobby", [](auto& s, Recorder& r) { return std::make_unique<LobbyChannel>(s, &r); }, "rooms:lobby",
                  Json::object()},
        TopicCase{"RoomWithoutPassword", [](auto& s, Recorder& r) { return std::make_unique<RoomChannel>(s, &r, "r7"); },
                  "rooms:r7", Json::object()},
        TopicCase{"RoomWithTypedPassword",
                  [](auto& s, Recorder& r) { return std::make_unique<RoomChannel>(s, &r, "r7", std::string("sesame")); },
                  "rooms:r7", Json{{"password", "sesame"}}},
        TopicCase{"SpectatorLobby", [](auto& s, Recorder& r) { return std::make_unique<SpectatorLobbyChannel>(s, &r); },
                  "spectator:lobby", Json::object()},
        TopicCase{"SpectatorSession",
                  [](auto& s, Recorder& r) { return std::make_unique<SpectatorSessionChannel>(s, &r, "g7"); },
                  "spectator:g7", Json::object()}),
    [](const ::testing::TestParamInfo<TopicCase>& info) { return std::string(info.param.name); });

// Passing a whole Room, and not just an id, asks for the room to be opened. The topic still comes
// from the id, here "rooms:r9", while the record travels under "meta".
TEST_F(LobbyChannelsTest, OpeningARoomSendsTheWholeRecordWithAnAbsentPasswordAsNull) {
  QXNetwork::Room room;
  room.id = "r9";
  // The name is cleared explicitly, yet the join below must carry "Game Room", so a missing name
  // is replaced by a default before it is sent.
  room.name = std::nullopt;
  room.isValid();
  // Set after the isValid call, and expected to arrive unchanged as "time_limit" 60.
  room.timeLimit = 60;
  RoomChannel channel(socket, &recorder, room);
  std::optional<Message> join = Server().Last("phx_join");
  ASSERT_TRUE(join);
  EXPECT_EQ(join->topic, "rooms:r9");
  // Asked before indexing, because operator[] on a non-const Json inserts a null for a missing key
  // and so would hide that "meta" was never sent.
  ASSERT_TRUE(join->payload.contains("meta"));
  const Json& meta = join->payload["meta"];
  // Every member has to be present even when it has no value. This check also separates a password
  // sent as null from one left out, which the null test below cannot do alone.
  for (const char* member : {"id", "name", "password", "color", "rating", "time_limit"})
    EXPECT_TRUE(meta.contains(member)) << member;
  EXPECT_TRUE(meta["password"].is_null());
  EXPECT_EQ(meta["name"], "Game Room");
  // The test never sets a colour, so "white" is the default of a new room.
  EXPECT_EQ(meta["color"], "white");
  EXPECT_EQ(meta["time_limit"], 60);
}

TEST_F(LobbyChannelsTest, AWrongRoomPasswordIsRefusedWithItsCode) {
  RoomChannel channel(socket, &recorder, "r7", std::string("wrong"));
  // The numeric code alone selects the error: 206 becomes Room_WrongPassword, whose name the
  // recorder writes. The reason text does not appear in the recorded line.
  Server().Reply(*Server().Last("phx_join"), "error", Json{{"code", 206}, {"reason", "wrong password"}});
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"joinError:Room_WrongPassword"}));
  EXPECT_FALSE(channel.IsJoined());
}

// Walks a search from start to game. The lobby channel only reports the session id; opening the
// session channel with that id is up to the caller, a role the test plays here.
TEST_F(LobbyChannelsTest, MatchmakingFlow) {
  MatchmakingLobbyChannel lobby(socket, &recorder);
  Accept(lobby);
  std::vector<ChannelError> errors;
  // The callback is for failures only. Success is not reported through it, and the search result
  // comes later as a match_found event.
  lobby.Start(MatchmakingQueue::Ranked, [&](const ChannelError& e) { errors.push_back(e); });
  std::optional<Message> start = Server().Last("start");
  ASSERT_TRUE(start);
  EXPECT_EQ(start->payload, (Json{{"queue", "ranked"}}));
  Server().Reply(*start, "ok");
  EXPECT_TRUE(errors.empty()) << "\"ok\" calls nothing";

  Server().ServerEvent("matchmaking:lobby", "match_found", Json{{"id", "s1"}});
  MatchmakingSessionChannel session(socket, &recorder, "s1");
  // Accept also clears the "found:s1" line recorded just before, which is why the list below
  // starts with "declined".
  Accept(session);
  // Neither event closes the channel: the same session still delivers the match_ready that
  // follows. Both come without members in their payload, while the ready event wraps its game in
  // "match".
  Server().ServerEvent("matchmaking:s1", "match_declined");
  Server().ServerEvent("matchmaking:s1", "match_timeout");
  Server().ServerEvent("matchmaking:s1", "match_ready", Json{{"match", GameJson("g5")}});
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"declined", "timeout", "ready:g5"}));

  // Sent while the session channel is joined too, so the topic check matters: the request belongs
  // to the lobby and not to the session.
  lobby.BotMatch();
  ASSERT_TRUE(Server().Last("bot_match"));
  EXPECT_EQ(Server().Last("bot_match")->payload, Json::object());
  EXPECT_EQ(Server().Last("bot_match")->topic, "matchmaking:lobby");
}

TEST_F(LobbyChannelsTest, AfterADeclineTheSearchStartsAgainOnTheSameLobby) {
  MatchmakingLobbyChannel lobby(socket, &recorder);
  Accept(lobby);
  // A null error handler is accepted when the caller does not care about failures.
  lobby.Start(MatchmakingQueue::Ranked, nullptr);
  Server().ServerEvent("matchmaking:lobby", "match_found", Json{{"id", "s1"}});
  auto session = std::make_unique<MatchmakingSessionChannel>(socket, &recorder, "s1");
  Accept(*session);
  Server().ServerEvent("matchmaking:s1", "match_declined");
  // Leaving and then destroying the session must not disturb the lobby channel, which shares the
  // socket and goes on being used without a new join.
  session->Leave();
  session.reset();
  lobby.Start(MatchmakingQueue::Ranked, nullptr);
  ASSERT_EQ(Server().Count("start"), 2u);
  EXPECT_EQ(Server().Last("start")->topic, "matchmaking:lobby");
  EXPECT_EQ(Server().Last("start")->payload, (Json{{"queue", "ranked"}}));
  // The two joins are one for the lobby and one for "s1". If the lobby rejoined for its second
  // search, the count would be 3.
  EXPECT_EQ(Server().Count("phx_join"), 2u) << "no further session channel before the next match_found";
}

TEST_F(LobbyChannelsTest, StartReportsTheErrorReplyAndTheTimeout) {
  MatchmakingLobbyChannel lobby(socket, &recorder);
  Accept(lobby);
  std::vector<ChannelError> errors;
  lobby.Start(MatchmakingQueue::Ranked, [&](const ChannelError& e) { errors.push_back(e); });
  // The first request is answered at once with 401. The second gets no reply at all, so the two
  // ways of failing are seen in order through the same callback type.
  Server().Reply(*Server().Last("start"), "error", Json{{"code", 401}});
  lobby.Start(MatchmakingQueue::Ranked, [&](const ChannelError& e) { errors.push_back(e); });
  // The time passes for the answered request as well. Exactly two errors afterwards show that a
  // reply ends its timeout, so one request never reports twice.
  Advance(10.1);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].code, ChannelError::Code::Matchmaking_InsufficientFunds);
  EXPECT_EQ(errors[1], ChannelError::Timeout);
}

TEST_F(LobbyChannelsTest, RoomLobbyEvents) {
  LobbyChannel lobby(socket, &recorder);
  Accept(lobby);
  lobby.ListRooms();
  ASSERT_TRUE(Server().Last("list", "rooms:lobby"));
  // The list comes as an event of its own and not as the reply to "list", so it reaches the
  // delegate without any link to the request. The second room has a password and the first lacks
  // one; both are counted.
  Server().ServerEvent("rooms:lobby", "room_list",
                       Json{{"rooms", Json::array({Json{{"id", "a"}}, Json{{"id", "b"}, {"password", "***"}}})}});
  // An opened room comes as a whole record under "room", whereas filled and closed rooms carry
  // just a "room_id", so the delegate gets a string for those.
  Server().ServerEvent("rooms:lobby", "room_opened", Json{{"room", {{"id", "c"}}}});
  Server().ServerEvent("rooms:lobby", "room_filled", Json{{"room_id", "a"}});
  Server().ServerEvent("rooms:lobby", "room_closed", Json{{"room_id", "b"}});
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"rooms:2", "opened:c", "filled:a", "closed:b"}));
}

TEST_F(LobbyChannelsTest, RoomChannelDeliversTheMatch) {
  RoomChannel room(socket, &recorder, "r1");
  Accept(room);
  // Same event and payload shape as on a matchmaking session, and the same recorder method
  // receives it, so a caller can start the game alike from either path.
  Server().ServerEvent("rooms:r1", "match_ready", Json{{"match", GameJson("g1")}});
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"ready:g1"}));
}

TEST_F(LobbyChannelsTest, SpectatorLobbyEvents) {
  SpectatorLobbyChannel lobby(socket, &recorder);
  Accept(lobby);
  lobby.ListGames();
  ASSERT_TRUE(Server().Last("list", "spectator:lobby"));
  Server().ServerEvent("spectator:lobby", "game_list", Json{{"games", Json::array({GameJson("g1"), GameJson("g2")})}});
  Server().ServerEvent("spectator:lobby", "game_added", Json{{"game", GameJson("g3")}});
  // Removal names the game by "game_id" only, while an added game is sent complete under "game".
  Server().ServerEvent("spectator:lobby", "game_removed", Json{{"game_id", "g1"}});
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"games:2", "added:g3", "removed:g1"}));
}

TEST_F(LobbyChannelsTest, SpectatorSessionEventsAndTheStateRequest) {
  SpectatorSessionChannel session(socket, &recorder, "g7");
  Accept(session);
  // The three piece sets come as text, as a number and as null, and the state must be accepted
  // with all three forms. The recorded line proves this only by being there, since it holds the
  // turn, 4.
  Server().ServerEvent("spectator:g7", "game_state",
                       Json{{"status", 0}, {"turn", 4},
                            {"board", {{"white_pieces", "5"}, {"black_pieces", 1024}, {"king_pieces", nullptr}}}});
  Server().ServerEvent("spectator:g7", "on_play", Json{{"move", {{"blocks", {18, 27, 36}}}}});
  // "game_state" names both the client's request and the server's event. The request alone adds no
  // line to the recorder; only the event does.
  session.RequestGameState();
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"state:4", "play:{\"blocks\":[18,27,36]}"}));
  ASSERT_TRUE(Server().Last("game_state", "spectator:g7"));
  EXPECT_EQ(Server().Last("game_state", "spectator:g7")->payload, Json::object());
}

namespace {

struct EndedCase {
  const char* name;
  Json payload;
  QXNetwork::SimpleGameResult result;
};

class SpectatorEndedTest : public LobbyChannelsTest, public ::testing::WithParamInterface<EndedCase> {};

}  // namespace

// The delegate is called for each payload here. An unreadable result becomes
// SimpleGameResult::Error and the event is not dropped, so a spectator still learns that the game
// is over.
TEST_P(SpectatorEndedTest, ParsesTheResultText) {
  SpectatorSessionChannel session(socket, &recorder, "g7");
  Accept(session);
  Server().ServerEvent("spectator:g7", "game_ended", GetParam().payload);
  EXPECT_EQ(recorder.calls,
            (std::vector<std::string>{"ended:" + std::to_string(static_cast<int>(GetParam().result))}));
}

using QXNetwork::SimpleGameResult;
// Besides the three known texts, an unknown text, a number and a missing member all lead to Error.
// "aborted" is a well-formed string, so the fallback covers unknown values as well as wrong types.
INSTANTIATE_TEST_SUITE_P(
    Results, SpectatorEndedTest,
    ::testing::Values(EndedCase{"White", Json{{"result", "white_player"}}, SimpleGameResult::WhitePlayer},
                      EndedCase{"Black", Json{{"result", "black_player"}}, SimpleGameResult::BlackPlayer},
                      EndedCase{"Draw", Json{{"result", "draw"}}, SimpleGameResult::Draw},
                      EndedCase{"Unknown", Json{{"result", "aborted"}}, SimpleGameResult::Error},
                      EndedCase{"NotAString", Json{{"result", 2}}, SimpleGameResult::Error},
                      EndedCase{"Missing", Json::object(), SimpleGameResult::Error}),
    [](const ::testing::TestParamInfo<EndedCase>& info) { return std::string(info.param.name); });

namespace {

struct MalformedCase {
  const char* name;
  const char* topic;
  const char* event;
  Json payload;
};

class MalformedPayloadTest : public LobbyChannelsTest, public ::testing::WithParamInterface<MalformedCase> {};

}  // namespace

// Five channels are joined at once and the event is addressed to one of them by topic. An empty
// recorder therefore also shows that no other channel picked the event up.
TEST_P(MalformedPayloadTest, IsDroppedWithAWarning) {
  MatchmakingLobbyChannel matchmaking(socket, &recorder);
  MatchmakingSessionChannel session(socket, &recorder, "s1");
  LobbyChannel rooms(socket, &recorder);
  SpectatorLobbyChannel games(socket, &recorder);
  SpectatorSessionChannel watched(socket, &recorder, "g7");
  for (const QXChannel* c : std::vector<const QXChannel*>{&matchmaking, &session, &rooms, &games, &watched}) Accept(*c);
  // Created after the joins, so it holds only what is logged while the event is handled.
  phoenixtest::LogCapture capture;
  Server().ServerEvent(GetParam().topic, GetParam().event, GetParam().payload);
  // The streamed text is evaluated only if the check fails, and then the list has at least one
  // line, so front() is not called on an empty vector.
  EXPECT_TRUE(recorder.calls.empty()) << recorder.calls.front();
  EXPECT_TRUE(capture.Contains(std::string(GetParam().topic) + ": dropping " + GetParam().event));
}

// Each payload breaks one expectation. The id 5 is refused and not turned into "5", although piece
// sets may be numbers or text. PlayWithoutMove has valid blocks at the wrong level, outside
// "move", and PlayWithText has the right shape with a text element.
INSTANTIATE_TEST_SUITE_P(
    Payloads, MalformedPayloadTest,
    ::testing::Values(MalformedCase{"FoundWithoutId", "matchmaking:lobby", "match_found", Json::object()},
                      MalformedCase{"FoundWithNumber", "matchmaking:lobby", "match_found", Json{{"id", 5}}},
                      MalformedCase{"ReadyWithoutMatch", "matchmaking:s1", "match_ready", Json::object()},
                      MalformedCase{"ReadyWithBadGame", "matchmaking:s1", "match_ready", Json{{"match", {{"time_limit", "x"}}}}},
                      MalformedCase{"RoomListNotAList", "rooms:lobby", "room_list", Json{{"rooms", 3}}},
                      MalformedCase{"FilledWithoutId", "rooms:lobby", "room_filled", Json::object()},
                      MalformedCase{"GameAddedWithoutGame", "spectator:lobby", "game_added", Json::object()},
                      MalformedCase{"StateWithoutBoard", "spectator:g7", "game_state", Json{{"status", 0}, {"turn", 1}}},
                      MalformedCase{"PlayWithoutMove", "spectator:g7", "on_play", Json{{"blocks", {1, 2}}}},
                      MalformedCase{"PlayWithText", "spectator:g7", "on_play", Json{{"move", {{"blocks", {"a"}}}}}}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

TEST_F(LobbyChannelsTest, ALeftChannelReportsNoErrorOrClose) {
  LobbyChannel lobby(socket, &recorder);
  Accept(lobby);
  // This error arrives while the channel is joined and must be reported. It also proves that the
  // delegate was listening, so the silence after Leave means something.
  Server().ServerEvent("rooms:lobby", "phx_error");
  lobby.Leave();
  Server().ServerEvent("rooms:lobby", "phx_close");
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"error"}));
}

TEST_F(LobbyChannelsTest, ALostSocketErrorsEveryJoinedChannel) {
  MatchmakingLobbyChannel lobby(socket, &recorder);
  SpectatorSessionChannel watched(socket, &recorder, "g1");
  Accept(lobby);
  Accept(watched);
  // Losing the transport is reported once by each joined channel. The two lines are equal, so the
  // test fixes their number but not the order of the channels.
  Server().Lose();
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"error", "error"}));
}
