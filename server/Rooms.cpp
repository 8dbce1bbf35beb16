/*
 * Keeps the rooms that wait for a second player and turns a full one into a match. Join routes a
 * topic to a lobby channel or to a room, where a join carrying "meta" opens the room and one
 * without it enters. The opener's channel owns the room's life, and its destruction removes the
 * entry. rooms_ holds the data and order_ the opening order, so both must change together, and
 * nothing here is locked.
 */
#include "server/Rooms.h"

#include "server/Text.h"

#include <sodium.h>

#include <algorithm>

namespace server {

namespace {
enum Code {
  BackendDomain         = 0,
  Room_InsufficientFunds = 201,
  Room_NotFound          = 202,
  Room_AlreadyExists     = 203,
  Room_Full              = 204,
  Room_AlreadyJoined     = 205,
  Room_WrongPassword     = 206,
};
constexpr std::string_view kLobby = "lobby";
constexpr std::size_t      kMaxIdLength = 64, kMaxNameLength = 64, kMaxPasswordLength = 128;
constexpr int              kMaxTimeLimitS = 3600;

// The lobby's own name is refused so that a room can never take the lobby topic. Other ids are 1
// to 64 ASCII letters, digits, '-' or '_'.
bool IsRoomId(std::string_view id) {
  if (id.empty() || id.size() > kMaxIdLength || id == kLobby) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

// sodium_memcmp reads exactly the given number of bytes from both sides, so unequal sizes must be
// ruled out first. Its time does not depend on where the bytes differ.
bool SamePassword(const std::string& typed, const std::string& real) {
  if (typed.size() != real.size()) return false;
  return sodium_memcmp(typed.data(), real.data(), real.size()) == 0;
}
}  // namespace

class RoomsLobby final : public Channel {
 public:
  RoomsLobby(Rooms& hub, std::shared_ptr<ChannelOutlet> outlet) : hub_(hub), outlet_(std::move(outlet)) {
    hub_.lobbies_.insert(this);
  }
  ~RoomsLobby() override { hub_.lobbies_.erase(this); }
  Json HandleIn(const std::string& event, const Json&) override {
    if (event != "list") return ErrorReply(BackendDomain, "unknown event");
    QXNetwork::RoomList list;
    // Walking order_ lists rooms as they were opened, while the map is sorted by id. Filled rooms
    // stay in rooms_ until the opener leaves, so they are skipped by their joiner.
    for (const std::string& id : hub_.order_)
      if (auto it = hub_.rooms_.find(id); it != hub_.rooms_.end() && it->second.joiner == 0)
        list.rooms.push_back(Rooms::Listed(it->second.room));
    outlet_->Push("room_list", QXNetwork::ToJson(list), Delivery::IfRoom);
    return OkReply();
  }
  ChannelOutlet& outlet() { return *outlet_; }

 private:
  Rooms&                         hub_;
  std::shared_ptr<ChannelOutlet> outlet_;
};

class RoomChannel final : public Channel {
 public:
  RoomChannel(Rooms& hub, std::string id, bool opener, std::shared_ptr<ChannelOutlet> outlet)
      : hub_(hub), id_(std::move(id)), opener_(opener), outlet_(std::move(outlet)) {}
  // The channel passes itself along so that OpenerGone can tell whether the id still belongs to
  // it. A joiner's channel leaves the room alone.
  ~RoomChannel() override {
    if (opener_) hub_.OpenerGone(id_, this);
  }
  // Enter runs before the join has been answered, so the joiner's game waits in ready_ until this
  // call. An opener's channel has it empty and pushes nothing.
  void AfterJoin() override {
    if (ready_) outlet_->Push("match_ready", {{"match", QXNetwork::ToJson(*ready_)}});
  }
  Json HandleIn(const std::string&, const Json&) override { return ErrorReply(BackendDomain, "unknown event"); }
  ChannelOutlet&                 outlet() { return *outlet_; }
  std::optional<QXNetwork::Game> ready_;  // the game to announce right after the join

 private:
  Rooms&                         hub_;
  std::string                    id_;
  bool                           opener_;
  std::shared_ptr<ChannelOutlet> outlet_;
};

// The bucket allows roomPasswordTries wrong guesses at once, then one per cool-down. With 5 tries
// and 30 s, 1/30 token comes back each second, so a sixth quick guess waits about 30 s. The max
// keeps a zero setting from dividing by zero.
Rooms::Rooms(Accounts& accounts, ChannelRegistry& registry, Matches& matches, const Scheduler& clock)
    : accounts_(accounts),
      matches_(matches),
      passwordTries_(clock, RateRule{static_cast<double>(accounts.settings().roomPasswordTries),
                                     1.0 / std::max(1, accounts.settings().roomPasswordCooldownS)}) {
  registry.Register(kPrefix, [this](const JoinRequest& request) { return Join(request); });
}

Rooms::~Rooms() = default;

int Rooms::open() const {
  return static_cast<int>(std::count_if(rooms_.begin(), rooms_.end(), [](const auto& r) { return r.second.joiner == 0; }));
}

// A negative price in the settings counts as 0. Open and Enter only compare the price with the
// player's coins.
int Rooms::Cost() const { return std::max(0, accounts_.settings().costs.game.room.coins); }

// Works on a copy, so the stored room keeps the real password that Enter compares with.
QXNetwork::Room Rooms::Listed(const QXNetwork::Room& room) {
  QXNetwork::Room listed = room;
  if (listed.password && !listed.password->empty()) listed.password = kPasswordPlaceholder;
  else listed.password.reset();
  return listed;
}

void Rooms::Broadcast(const std::string& event, const Json& payload) {
  std::vector<RoomsLobby*> targets(lobbies_.begin(), lobbies_.end());
  for (RoomsLobby* lobby : targets) lobby->outlet().Push(event, payload, Delivery::IfRoom);
}

JoinOutcome Rooms::Join(const JoinRequest& request) {
  std::string id = request.topic.substr(std::string_view(kPrefix).size());
  if (id == kLobby) return {OkReply(), std::make_unique<RoomsLobby>(*this, request.outlet)};
  if (!IsRoomId(id)) return {ErrorReply(BackendDomain, "bad room id"), nullptr};
  if (auto meta = request.payload.find("meta"); meta != request.payload.end() && !meta->is_null())
    return Open(request, id, *meta);
  return Enter(request, id);
}

// Each check comes before the first change to rooms_, so a refused join leaves nothing to undo.
JoinOutcome Rooms::Open(const JoinRequest& request, const std::string& id, const Json& meta) {
  QXNetwork::Room room;
  try {
    if (!meta.is_object()) throw QXNetwork::RecordFormatError("meta is not an object");
    room = QXNetwork::FromJson<QXNetwork::Room>(meta);
  } catch (const QXNetwork::RecordFormatError&) {
    return {ErrorReply(BackendDomain, "malformed room"), nullptr};
  }
  // Join has checked the topic's id with IsRoomId, and equality carries that check over to the
  // record the client sent.
  if (room.id != id) return {ErrorReply(BackendDomain, "room id does not match the topic"), nullptr};
  room.isValid();
  if (room.name->size() > kMaxNameLength || (room.password && room.password->size() > kMaxPasswordLength) ||
      room.timeLimit < 0 || room.timeLimit > kMaxTimeLimitS)
    return {ErrorReply(BackendDomain, "room settings out of range"), nullptr};
  // The name is shown in every other player's room list.
  if (auto problem = ShownTextProblem(*room.name)) return {ErrorReply(BackendDomain, "room name " + std::string(*problem)), nullptr};
  if (rooms_.count(id)) return {ErrorReply(Room_AlreadyExists, "room exists"), nullptr};
  auto profile = accounts_.Profile(request.who.accountId);
  if (!profile) return {ErrorReply(BackendDomain, "no such account"), nullptr};
  if (profile->coins < Cost()) return {ErrorReply(Room_InsufficientFunds, "not enough coins"), nullptr};
  // The rating is taken from the account, overwriting whatever the client put in its record.
  room.rating = profile->rating;
  // An empty password means none, so Enter only has to test whether the optional is set.
  if (room.password && room.password->empty()) room.password.reset();

  auto channel = std::make_unique<RoomChannel>(*this, id, true, request.outlet);
  rooms_[id]   = OpenRoom{room, request.who.accountId, channel.get(), 0};
  order_.push_back(id);
  Broadcast("room_opened", {{"room", QXNetwork::ToJson(Listed(room))}});
  return {OkReply(), std::move(channel)};
}

JoinOutcome Rooms::Enter(const JoinRequest& request, const std::string& id) {
  auto it = rooms_.find(id);
  if (it == rooms_.end()) return {ErrorReply(Room_NotFound, "room not found"), nullptr};
  OpenRoom& open = it->second;
  AccountId who  = request.who.accountId;
  if (who == open.opener || who == open.joiner) return {ErrorReply(Room_AlreadyJoined, "already in this room"), nullptr};
  if (open.joiner != 0) return {ErrorReply(Room_Full, "room full"), nullptr};
  auto profile = accounts_.Profile(who);
  if (!profile) return {ErrorReply(BackendDomain, "no such account"), nullptr};
  if (profile->coins < Cost()) return {ErrorReply(Room_InsufficientFunds, "not enough coins"), nullptr};
  if (open.room.password) {
    // Guessing is slowed per player and room: a few tries, then one per cool-down.
    const std::string tries = std::to_string(who) + "/" + id;
    // This comes before the comparison, so during the cool-down even the right password is
    // refused. Only a wrong one is charged, below.
    if (!passwordTries_.CanTake(tries)) {
      std::int64_t waitMs = passwordTries_.WaitMs(tries);
      // The text rounds up to whole seconds: 1001 ms gives (1001 + 999) / 1000 = 2.
      return {ErrorReply(Room_WrongPassword, "too many wrong passwords, wait " + std::to_string((waitMs + 999) / 1000) + " s",
                         {{"retry_after_ms", waitMs}}),
              nullptr};
    }
    auto typed = request.payload.find("password");
    if (typed == request.payload.end() || !typed->is_string() ||
        !SamePassword(typed->get_ref<const std::string&>(), *open.room.password)) {
      passwordTries_.Charge(tries);
      return {ErrorReply(Room_WrongPassword, "wrong password"), nullptr};
    }
  }

  const bool   openerWhite = open.room.color != "black";
  MatchRequest match;
  match.kind       = GameKind::Room;
  match.white      = openerWhite ? open.opener : who;
  match.black      = openerWhite ? who : open.opener;
  match.timeLimitS = open.room.timeLimit;
  match.name       = open.room.name.value_or("Game Room");
  auto game        = matches_.Create(match);
  if (!game) {
    // The opener cannot pay any more (the joiner was checked above): the room is over.
    rooms_.erase(it);
    order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
    Broadcast("room_closed", {{"room_id", id}});
    return {ErrorReply(Room_NotFound, "room closed"), nullptr};
  }
  // From here the room is gone from the lists and from open(), but its id stays taken until the
  // opener's channel goes.
  open.joiner = who;
  Broadcast("room_filled", {{"room_id", id}});
  if (open.openerChannel) open.openerChannel->outlet().Push("match_ready", {{"match", QXNetwork::ToJson(*game)}});
  auto channel    = std::make_unique<RoomChannel>(*this, id, false, request.outlet);
  channel->ready_ = *game;
  return {OkReply(), std::move(channel)};
}

// The pointer check matters when Enter has already removed the room and somebody opened a new one
// under the same id: the old channel must not take that one down.
void Rooms::OpenerGone(const std::string& id, RoomChannel* channel) {
  auto it = rooms_.find(id);
  if (it == rooms_.end() || it->second.openerChannel != channel) return;
  // Lobbies heard room_filled for a filled room, so only an unfilled one is announced as closed.
  bool filled = it->second.joiner != 0;
  rooms_.erase(it);
  order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
  if (!filled) Broadcast("room_closed", {{"room_id", id}});
}

}  // namespace server
