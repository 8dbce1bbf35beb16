/*
 * Serves the per-account channels: the hub admits joins and turns account changes into pushes, and
 * each channel answers its client's requests. A channel enters the hub's member table when
 * constructed and leaves it when destroyed, so that table is the list of who receives a change.
 * Changes arrive through the subscription made in the hub's constructor and go to one account's
 * channels or to all of them. Leaderboard changes take their own path, where each channel
 * remembers the top and place it was last given, so that repeats are not sent.
 */
#include "server/GlobalChannel.h"

#include "server/Log.h"

namespace server {

namespace {
// Values for the "code" member of error replies. The client reads a reply without a code as 0,
// which is the same as BackendDomain.
enum Code {
  BackendDomain       = 0,
  UpdateRequired      = 101,
  TopicMismatch       = 103,
  InvalidUsername     = 111,
};
}  // namespace

GlobalChannels::GlobalChannels(Accounts& accounts, ChannelRegistry& registry)
    : accounts_(accounts), registry_(registry) {
  registry_.Register(kPrefix, [this](const JoinRequest& request) { return Join(request); });
  subscription_ = accounts_.Subscribe([this](AccountId id, AccountChange change) { OnChange(id, change); });
}

// The subscription's callback holds a pointer to this hub, so it has to end before the hub does.
GlobalChannels::~GlobalChannels() { accounts_.Unsubscribe(subscription_); }

QXNetwork::OnlineMetrics GlobalChannels::Metrics() const {
  // Until a source is set, the answer is a default-constructed record.
  return metrics_ ? metrics_() : QXNetwork::OnlineMetrics{};
}

JoinOutcome GlobalChannels::Join(const JoinRequest& request) {
  // With a minimum of 12, the number 12 passes, while 11, the string "12" and a missing version
  // are all refused with UpdateRequired. The type is tested before the value is read.
  const Json* version = nullptr;
  if (auto it = request.payload.find("version"); it != request.payload.end()) version = &*it;
  // A client that does not say its version is older than any we accept.
  if (!version || !version->is_number_integer() || version->get<std::int64_t>() < accounts_.settings().minClientVersion)
    return {ErrorReply(UpdateRequired, "update required"), nullptr};

  auto profile = accounts_.Profile(request.who.accountId);
  if (!profile) return {ErrorReply(BackendDomain, "no such account"), nullptr};
  // "global:ab12" leaves "ab12". The registry picks this factory only for topics that start with
  // the prefix, so the topic is long enough to cut.
  std::string_view wanted = std::string_view(request.topic).substr(std::string_view(kPrefix).size());
  // A player may join only the topic of their own profile. The refusal carries the right uid, or
  // an empty string when the profile has none, in which case no topic is accepted.
  if (!profile->uid || wanted != *profile->uid)
    return {ErrorReply(TopicMismatch, "topic mismatch", {{"profile_uid", profile->uid.value_or("")}}), nullptr};

  return {OkReply(), std::make_unique<GlobalChannel>(*this, request.who.accountId, request.outlet)};
}

// The top of the board is encoded once per change, not once per player; an unchanged top
// keeps its pointer, so channels can tell it was sent already.
const std::shared_ptr<const std::string>& GlobalChannels::Top() {
  // The first call has no text yet and builds one even if nothing moved.
  if (!top_ || accounts_.TopMoved()) {
    auto top = std::make_shared<const std::string>(
        Json{{"global", QXNetwork::ToJson(accounts_.TopPlayers())}}.dump(-1, ' ', false, Json::error_handler_t::replace));
    if (!top_ || *top_ != *top) top_ = std::move(top);
  }
  return top_;
}

// After a change the top goes to everyone as one shared text; own places go only to the
// players among those the change moved.
void GlobalChannels::PushMoves() {
  const auto& top   = Top();
  const auto& moved = accounts_.lastMoves().moved;
  std::vector<GlobalChannel*> targets;
  // Looks up whichever side is smaller. With 3 players moved and 100 accounts online, three
  // lookups find the targets; with 500 moved, every online channel becomes a target below and
  // PushPlace skips those whose place is unchanged.
  if (moved.size() < members_.size()) {
    for (AccountId id : moved)
      if (auto it = members_.find(id); it != members_.end()) targets.insert(targets.end(), it->second.begin(), it->second.end());
  }
  // Everyone only when the top changed or the change moved more players than are online.
  const bool                  topChanged = accounts_.TopMoved();
  std::vector<GlobalChannel*> everyone;
  if (topChanged || moved.size() >= members_.size()) {
    everyone.reserve(members_.size());
    for (auto& [account, channels] : members_) everyone.insert(everyone.end(), channels.begin(), channels.end());
  }
  if (moved.size() >= members_.size()) targets = everyone;
  auto alive = [this](GlobalChannel* channel) {
    auto it = members_.find(channel->id());
    return it != members_.end() && it->second.count(channel) > 0;
  };
  // Copied first: a push can fail the socket, and a closing socket drops its channels.
  if (topChanged)
    for (GlobalChannel* channel : everyone)
      if (alive(channel)) channel->PushTop(top);
  // Tops go out before places, both as "on_leaderboard": the first carries only "global", the
  // second only "user".
  for (GlobalChannel* channel : targets)
    if (alive(channel)) channel->PushPlace();
}

void GlobalChannels::OnChange(AccountId id, AccountChange change) {
  // A leaderboard change ignores the id, because one player's move can shift the places of others.
  if (change == AccountChange::Leaderboard) return PushMoves();
  auto push = [change](GlobalChannel* channel) {
    if (change == AccountChange::Account) channel->PushAccount();
    else channel->PushProfile();
  };
  // Copy first: a push can fail the socket, and a closing socket drops its channels.
  std::vector<GlobalChannel*> targets;
  // Id 0 stands for a change that concerns every account, so all joined channels get it.
  if (id == 0) {
    for (auto& [account, channels] : members_) targets.insert(targets.end(), channels.begin(), channels.end());
  } else if (auto it = members_.find(id); it != members_.end()) {
    targets.assign(it->second.begin(), it->second.end());
  }
  for (GlobalChannel* channel : targets) {
    auto it = members_.find(channel->id());
    if (it != members_.end() && it->second.count(channel)) push(channel);
  }
}

GlobalChannel::GlobalChannel(GlobalChannels& hub, AccountId id, std::shared_ptr<ChannelOutlet> outlet)
    : hub_(hub), id_(id), outlet_(std::move(outlet)) {
  // One account may have several channels, for instance from two devices, and all of them sit in
  // the same set.
  hub_.members_[id_].insert(this);
}

GlobalChannel::~GlobalChannel() {
  auto it = hub_.members_.find(id_);
  if (it == hub_.members_.end()) return;
  it->second.erase(this);
  // Empty sets must go: onlineAccounts() and PushMoves use the table's size as the number of
  // accounts online.
  if (it->second.empty()) hub_.members_.erase(it);
}

// Gives a new client its full starting state. PushLeaderboard also records the top and place that
// PushTop and PushPlace later compare against.
void GlobalChannel::AfterJoin() {
  PushAccount();
  PushProfile();
  outlet_->Push("on_configuration", QXNetwork::ToJson(hub_.accounts_.settings().configuration));
  outlet_->Push("on_costs_data", QXNetwork::ToJson(hub_.accounts_.settings().costs));
  PushLeaderboard();
}

void GlobalChannel::PushAccount() {
  // Nothing is pushed when the account cannot be found.
  if (auto account = hub_.accounts_.Account(id_)) outlet_->Push("on_account_data", QXNetwork::ToJson(QXNetwork::AccountResponse{*account}));
}

void GlobalChannel::PushProfile() {
  if (auto profile = hub_.accounts_.Profile(id_)) outlet_->Push("on_profile_data", QXNetwork::ToJson(QXNetwork::ProfileResponse{*profile}));
}

void GlobalChannel::PushLeaderboard() {
  sentTop_   = hub_.Top();
  sentPlace_ = hub_.accounts_.PlaceOf(id_);
  // The shared text is read by other channels too, so this player's place is added to a parsed
  // copy, giving one object with both "global" and "user".
  Json board = Json::parse(*sentTop_);
  board["user"] = QXNetwork::ToJson(QXNetwork::LeaderboardUserData{sentPlace_});
  outlet_->Push("on_leaderboard", std::move(board), Delivery::IfRoom);
}

void GlobalChannel::PushTop(const std::shared_ptr<const std::string>& top) {
  // Comparing pointers is enough, since the hub swaps its text only when the content differs.
  // Before the first board is sent, sentTop_ is null and any top goes out.
  if (top == sentTop_) return;
  sentTop_ = top;
  outlet_->PushEncoded("on_leaderboard", top, Delivery::IfRoom);
}

void GlobalChannel::PushPlace() {
  QXNetwork::LeaderboardEntry place = hub_.accounts_.PlaceOf(id_);
  if (place == sentPlace_) return;
  sentPlace_ = place;
  outlet_->Push("on_leaderboard", {{"user", QXNetwork::ToJson(QXNetwork::LeaderboardUserData{place})}}, Delivery::IfRoom);
}

Json GlobalChannel::HandleIn(const std::string& event, const Json& payload) {
  if (event == "metrics") {
    // The figures travel as a push of their own; the reply only confirms the request.
    outlet_->Push("on_metrics", QXNetwork::ToJson(hub_.Metrics()), Delivery::IfRoom);
    return OkReply();
  }
  if (event == "claim_daily_reward") return OkReply({{"coins", hub_.accounts_.ClaimDailyReward(id_)}});
  if (event == "watched_video_ad") return WatchedVideoAd(payload);
  if (event == "profile_update") return ProfileUpdate(payload);
  if (event == "offline_stats") return OfflineStats(payload);
  return ErrorReply(BackendDomain, "unknown event");
}

Json GlobalChannel::WatchedVideoAd(const Json& payload) {
  auto uid = payload.find("uid");
  // The order of the tests matters: get_ref throws on a value that is not a string, and an
  // exception leaving HandleIn errors the whole channel.
  if (uid == payload.end() || !uid->is_string() || !IsValidAdUid(uid->get_ref<const std::string&>()))
    return ErrorReply(BackendDomain, "invalid uid");
  // A repeated id is answered "ok" too: the client only wants to know it can forget it.
  bool credited = hub_.accounts_.WatchedVideoAd(id_, uid->get<std::string>());
  return OkReply({{"credited", credited}});
}

Json GlobalChannel::ProfileUpdate(const Json& payload) {
  auto name = payload.find("username");
  // A missing name is a general error, while a name of the wrong type or one the accounts refuse
  // gets InvalidUsername, so the client can tell the two apart.
  if (name == payload.end()) return ErrorReply(BackendDomain, "nothing to update");
  if (!name->is_string()) return ErrorReply(InvalidUsername, "user name must be text");
  // UpdateUsername returns the reason for a refusal, or nothing when the name was taken over.
  if (auto refused = hub_.accounts_.UpdateUsername(id_, name->get<std::string>()))
    return ErrorReply(InvalidUsername, *refused);
  return OkReply();
}

Json GlobalChannel::OfflineStats(const Json& payload) {
  auto stats = payload.find("offline_stats");
  if (stats == payload.end() || !stats->is_object()) return ErrorReply(BackendDomain, "offline_stats missing");
  QXNetwork::OfflineStats delta;
  // The conversion throws on fields it cannot read. Catching that here turns a bad record into an
  // error reply and keeps the channel joined.
  try {
    delta = QXNetwork::FromJson<QXNetwork::OfflineStats>(*stats);
  } catch (const std::exception&) {
    return ErrorReply(BackendDomain, "malformed offline_stats");
  }
  auto credited = hub_.accounts_.AddOfflineStats(id_, delta);
  // No value means the whole record was refused; otherwise the reply reports what was credited.
  if (!credited) return ErrorReply(BackendDomain, "statistics refused");
  // "ok" even when cut down: the client forgets what it sent either way.
  return OkReply({{"credited", *credited}});
}

}  // namespace server
