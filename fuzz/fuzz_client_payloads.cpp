// Whatever a server may send, through every reader the client has for it: the JSON text is
// read as each server record, as a whole Phoenix frame, as the payload of every event of
// every channel, and as the reply to a join and to each push with reply handling. The
// documented way out of a reader is RecordFormatError (std::invalid_argument for moves
// and positions); anything else escaping is a crash. A record that was read must also
// write and read back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/global/GlobalChannel.h"
#include "net/lobby/LobbyChannel.h"
#include "net/lobby/MatchmakingLobbyChannel.h"
#include "net/lobby/MatchmakingSessionChannel.h"
#include "net/lobby/RoomChannel.h"
#include "net/lobby/SpectatorLobbyChannel.h"
#include "net/lobby/SpectatorSessionChannel.h"
#include "net/match/MatchChannel.h"
#include "net/phoenix/Message.h"
#include "net/records/Records.h"
#include "rules/GameState.h"
#include "rules/NetMove.h"
#include "tests/net/phoenix_fakes.h"

namespace {

using QXNetwork::Json;

// LLVMFuzzerTestOneInput parses the input once and sends it down two paths: ReadRecords tries it
// as each record type, and Channelled plays the raw text through a fake transport into a set of
// channels. The delegates are mostly empty, because the work of interest is the decoding that
// turns a payload into their typed arguments. Channelled builds its own rig, channels and
// delegates on each run. Text that does not parse skips both paths and goes straight to an open
// socket.
#define VESK_CHANNEL_CALLS                                  \
  void OnJoin(QXChannel&, const Json&) override {}          \
  void OnJoinError(QXChannel&, const ChannelError&) override {} \
  void OnError(QXChannel&) override {}                      \
  void OnClose(QXChannel&) override {}

struct MatchCalls final : MatchChannel::Delegate {
  VESK_CHANNEL_CALLS
  void OnGameReady() override {}
  void OnGameState(const GameState::Serialized&) override {}
  void OnGameEnded(const QXNetwork::GameResult&) override {}
  // OnPlay and OnChat also format their argument, so the text conversions run on values that came
  // out of a payload.
  void OnPlay(const NetMove& m) override { (void)m.ToString(); }
  void OnChat(const QXNetwork::ChatEntry& e) override { (void)QXNetwork::ToString(e); }
  void OnTieProposed() override {}
  void OnTieDeclined() override {}
  void OnRematchRequested() override {}
  void OnRematchFailed(const std::optional<ChannelError>&) override {}
  void OnRematchFulfilled(const std::string&) override {}
};
struct LobbyCalls final : LobbyChannel::Delegate {
  VESK_CHANNEL_CALLS
  void OnRoomList(const QXNetwork::RoomList&) override {}
  void OnRoomOpened(const QXNetwork::Room&) override {}
  void OnRoomFilled(const std::string&) override {}
  void OnRoomClosed(const std::string&) override {}
};
struct QueueCalls final : MatchmakingLobbyChannel::Delegate {
  VESK_CHANNEL_CALLS
  void OnMatchFound(const std::string&) override {}
};
struct SessionCalls final : MatchmakingSessionChannel::Delegate {
  VESK_CHANNEL_CALLS
  void OnMatchTimeout() override {}
  void OnMatchDeclined() override {}
  void OnMatchReady(const QXNetwork::Game&) override {}
};
struct RoomCalls final : RoomChannel::Delegate {
  VESK_CHANNEL_CALLS
  void OnMatchReady(const QXNetwork::Game&) override {}
};
struct WatchLobbyCalls final : SpectatorLobbyChannel::Delegate {
  VESK_CHANNEL_CALLS
  void OnGameList(const QXNetwork::GameList&) override {}
  void OnGameAdded(const QXNetwork::Game&) override {}
  void OnGameRemoved(const std::string&) override {}
};
struct WatchCalls final : SpectatorSessionChannel::Delegate {
  VESK_CHANNEL_CALLS
  void OnGameState(const GameState::Serialized&) override {}
  void OnGameEnded(QXNetwork::SimpleGameResult) override {}
  void OnPlay(const NetMove&) override {}
};
struct GlobalCalls final : GlobalChannel::Delegate {
  VESK_CHANNEL_CALLS
  void OnConfiguration(const QXNetwork::Configuration&) override {}
  void OnLeaderboards(const QXNetwork::LeaderboardData&) override {}
  void OnAccountData(const QXNetwork::Account&) override {}
  void OnProfileData(const QXNetwork::Profile&) override {}
  void OnCostsData(const QXNetwork::CostsData&) override {}
  void OnMetrics(const QXNetwork::OnlineMetrics&) override {}
};

// The first read may refuse the input, but once it succeeds the record has to survive its own
// writer. The comparison is between two written documents, not with the input, so a key that a
// reader ignores is absent from both sides and does not count as a change.
template <class T>
void ReadRecord(const Json& json) {
  T record;
  try {
    record = QXNetwork::FromJson<T>(json);
  } catch (const QXNetwork::RecordFormatError&) {
    return;
  }
  const Json written = QXNetwork::ToJson(record);
  T          again;
  try {
    // The exception that is a normal answer above is fatal here, since this JSON came from ToJson
    // and not from the input.
    again = QXNetwork::FromJson<T>(written);
  } catch (const QXNetwork::RecordFormatError& e) {
    std::fprintf(stderr, "a record read does not read back: %s\n%s\n", e.what(), written.dump().c_str());
    std::abort();
  }
  // Comparing JSON instead of records means T needs no equality operator.
  if (QXNetwork::ToJson(again) != written) {
    std::fprintf(stderr, "a record changes on the way back:\n%s\n%s\n", written.dump().c_str(),
                 QXNetwork::ToJson(again).dump().c_str());
    std::abort();
  }
  (void)QXNetwork::ToString(record);
}

void ReadRecords(const Json& json, std::string_view text) {
  using namespace QXNetwork;
  ReadRecord<Account>(json);
  ReadRecord<AccountResponse>(json);
  ReadRecord<Authorizations>(json);
  ReadRecord<Chat>(json);
  ReadRecord<ChatEntry>(json);
  ReadRecord<Configuration>(json);
  ReadRecord<CostsData>(json);
  ReadRecord<Game>(json);
  ReadRecord<GameList>(json);
  ReadRecord<GameResult>(json);
  ReadRecord<Leaderboard>(json);
  ReadRecord<LeaderboardData>(json);
  ReadRecord<LeaderboardEntry>(json);
  ReadRecord<OfflineStats>(json);
  ReadRecord<OfflineStatsRequest>(json);
  ReadRecord<OnlineMetrics>(json);
  ReadRecord<OnlineStats>(json);
  ReadRecord<Player>(json);
  ReadRecord<Profile>(json);
  ReadRecord<ProfileResponse>(json);
  ReadRecord<Room>(json);
  ReadRecord<RoomList>(json);
  ReadRecord<Stat>(json);
  // Only the read is tried here; there is no round trip for a bare number.
  try {
    (void)JsonUInt64Converter::Read(json);
  } catch (const RecordFormatError&) {
  }
  // The position and move readers get a plain nlohmann::json, so the text is parsed again for
  // them. They report bad input with std::invalid_argument, hence the separate handlers.
  const nlohmann::json plain = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  try {
    (void)GameState::Serialized::FromJson(plain);
  } catch (const std::invalid_argument&) {
  }
  try {
    (void)NetMove::FromJson(plain);
  } catch (const std::invalid_argument&) {
  }
}

// Holds one channel of each kind on a single socket, together with the delegates they call.
struct Channels {
  explicit Channels(const std::shared_ptr<phoenix::Socket>& socket)
      : global(socket, "p1", 4),
        match(socket, &matchCalls, "g7"),
        lobby(socket, &lobbyCalls),
        queue(socket, &queueCalls),
        session(socket, &sessionCalls, "s1"),
        room(socket, &roomCalls, "r1"),
        watchLobby(socket, &watchLobbyCalls),
        watch(socket, &watchCalls, "g7") {
    // The global channel's constructor takes no delegate, so it is set here, before the join whose
    // reply may need it.
    global.SetDelegate(&globalCalls);
    global.Join();
  }
  // Every push that has reply handling.
  void PushAll() {
    match.RequestRematch();
    global.WatchedVideoAd("ad1", [](bool) {});
    global.ProfileUpdate({{"username", "Ann"}}, [](const std::optional<ChannelError>&) {});
    global.UpdateOfflineStats(QXNetwork::OfflineStats{}, [] {});
    global.ClaimDailyReward();
  }

  // The delegates stand before the channels on purpose: members are built in this order and
  // destroyed in reverse, so the pointers given to the channels stay valid for the channels' whole
  // life.
  MatchCalls                matchCalls;
  LobbyCalls                lobbyCalls;
  QueueCalls                queueCalls;
  SessionCalls              sessionCalls;
  RoomCalls                 roomCalls;
  WatchLobbyCalls           watchLobbyCalls;
  WatchCalls                watchCalls;
  GlobalCalls               globalCalls;
  GlobalChannel             global;
  MatchChannel              match;
  LobbyChannel              lobby;
  MatchmakingLobbyChannel   queue;
  MatchmakingSessionChannel session;
  RoomChannel               room;
  SpectatorLobbyChannel     watchLobby;
  SpectatorSessionChannel   watch;
};

// Channelled sends each name on each topic, including topics whose channel has no use for it.
// phx_error and phx_close come last so that the other events arrive before the channel is told of
// an error or a close. A new server event has to be added here for the loop to cover it.
const char* const kEvents[] = {
    "on_account_data", "on_profile_data", "on_leaderboard", "on_costs_data", "on_configuration", "on_metrics",
    "game_ready", "on_game_state", "game_ended", "on_play", "on_chat", "tie_proposed", "tie_declined",
    "rematch_requested", "rematch_fulfilled", "rematch_failed", "room_list", "room_opened", "room_filled",
    "room_closed", "match_found", "match_declined", "match_timeout", "match_ready", "game_list", "game_added",
    "game_removed", "game_state", "phx_error", "phx_close"};

// Frames are put together as text around the input, never as copies of the parsed
// document: the harness must not be the one that fails on a deep payload.
std::string Frame(const std::optional<std::string>& joinRef, const std::optional<std::string>& ref,
                  const std::string& topic, const std::string& event, std::string_view payload) {
  // A missing ref becomes a bare null, while a present one is quoted and escaped by dump. The
  // payload is pasted in unquoted: refs "1" and "2", topic "matches:g7", event "on_play" and
  // payload {} give ["1","2","matches:g7","on_play",{}].
  auto quoted = [](const std::optional<std::string>& s) { return s ? Json(*s).dump() : std::string("null"); };
  return "[" + quoted(joinRef) + "," + quoted(ref) + "," + Json(topic).dump() + "," + Json(event).dump() + "," +
         std::string(payload) + "]";
}

// The payload goes inside frames built here, while the text is delivered as a frame of its own;
// the caller passes the same input for both. The payload must already be known to parse, or each
// frame around it would be malformed.
void Channelled(std::string_view payload, std::string_view text) {
  phoenixtest::SocketRig rig;
  phoenixtest::FakeTransport& wire = rig.Open();
  Channels channels(rig.socket);
  auto     joins = wire.SentMessages();
  // Half the joins succeed, the other half get the input as their reply.
  bool ok = true;
  for (const auto& join : joins) {
    // Other messages are passed over before the flip of ok, so the alternation counts joins only:
    // the first succeeds, the second gets the input, the third succeeds.
    if (join.event != "phx_join") continue;
    if (ok) wire.Receive(phoenixtest::SocketRig::Reply(join, "ok"));
    else wire.Receive(Frame(join.joinRef, join.ref, join.topic, "phx_reply", payload));
    ok = !ok;
  }
  // This reaches the channels only when the input is itself a complete frame.
  wire.Receive(std::string(text));
  for (const auto& join : joins)
    for (const char* event : kEvents) wire.Receive(Frame(join.joinRef, std::nullopt, join.topic, event, payload));

  // Replies to pushes, on channels that stayed joined.
  const std::size_t before = wire.sent.size();
  // The count taken just before separates these pushes from earlier traffic. It comes from
  // wire.sent but indexes SentMessages, so the two must match entry for entry.
  channels.PushAll();
  auto sent = wire.SentMessages();
  for (std::size_t i = before; i < sent.size(); ++i)
    wire.Receive(Frame(sent[i].joinRef, sent[i].ref, sent[i].topic, "phx_reply", payload));
  // Lets work waiting on the rig's clock come due while the channels and their delegates still
  // exist.
  rig.clock->Advance(std::chrono::seconds(30));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // Channelled copies the payload into 30 event frames per join, so a large input costs many times
  // its size.
  if (size > 64 * 1024) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // With exceptions off, a syntax error yields a discarded value to test for.
  Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) {
    // Not JSON: still a frame the socket has to survive.
    phoenixtest::SocketRig rig;
    rig.Open().Receive(std::string(text));
    return 0;
  }
  ReadRecords(json, text);
  Channelled(text, text);
  return 0;
}
