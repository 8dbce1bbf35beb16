#include "server/GlobalChannel.h"

#include "server/Log.h"

namespace server {

namespace {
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

GlobalChannels::~GlobalChannels() { accounts_.Unsubscribe(subscription_); }

QXNetwork::OnlineMetrics GlobalChannels::Metrics() const {
  return metrics_ ? metrics_() : QXNetwork::OnlineMetrics{};
}

JoinOutcome GlobalChannels::Join(const JoinRequest& request) {
  const Json* version = nullptr;
  if (auto it = request.payload.find("version"); it != request.payload.end()) version = &*it;
  // A client that does not say its version is older than any we accept.
  if (!version || !version->is_number_integer() || version->get<std::int64_t>() < accounts_.settings().minClientVersion)
    return {ErrorReply(UpdateRequired, "update required"), nullptr};

  auto profile = accounts_.Profile(request.who.accountId);
  if (!profile) return {ErrorReply(BackendDomain, "no such account"), nullptr};
  std::string_view wanted = std::string_view(request.topic).substr(std::string_view(kPrefix).size());
  if (!profile->uid || wanted != *profile->uid)
    return {ErrorReply(TopicMismatch, "topic mismatch", {{"profile_uid", profile->uid.value_or("")}}), nullptr};

  return {OkReply(), std::make_unique<GlobalChannel>(*this, request.who.accountId, request.outlet)};
}

// The top of the board is read and encoded once per change, not once per player; an
// unchanged top keeps its pointer, so channels can tell it was sent already.
std::shared_ptr<const Json> GlobalChannels::Top() {
  auto top = std::make_shared<const Json>(QXNetwork::ToJson(accounts_.TopPlayers()));
  if (!top_ || *top_ != *top) top_ = std::move(top);
  return top_;
}

void GlobalChannels::OnChange(AccountId id, AccountChange change) {
  std::shared_ptr<const Json> top;
  if (change == AccountChange::Leaderboard) top = Top();
  auto push = [change, &top](GlobalChannel* channel) {
    switch (change) {
      case AccountChange::Account: channel->PushAccount(); break;
      case AccountChange::Profile: channel->PushProfile(); break;
      case AccountChange::Leaderboard: channel->PushLeaderboard(top); break;
    }
  };
  // Copy first: a push can fail the socket, and a closing socket drops its channels.
  std::vector<GlobalChannel*> targets;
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
  hub_.members_[id_].insert(this);
}

GlobalChannel::~GlobalChannel() {
  auto it = hub_.members_.find(id_);
  if (it == hub_.members_.end()) return;
  it->second.erase(this);
  if (it->second.empty()) hub_.members_.erase(it);
}

void GlobalChannel::AfterJoin() {
  PushAccount();
  PushProfile();
  outlet_->Push("on_configuration", QXNetwork::ToJson(hub_.accounts_.settings().configuration));
  outlet_->Push("on_costs_data", QXNetwork::ToJson(hub_.accounts_.settings().costs));
  PushLeaderboard(hub_.Top());
}

void GlobalChannel::PushAccount() {
  if (auto account = hub_.accounts_.Account(id_)) outlet_->Push("on_account_data", QXNetwork::ToJson(QXNetwork::AccountResponse{*account}));
}

void GlobalChannel::PushProfile() {
  if (auto profile = hub_.accounts_.Profile(id_)) outlet_->Push("on_profile_data", QXNetwork::ToJson(QXNetwork::ProfileResponse{*profile}));
}

void GlobalChannel::PushLeaderboard(const std::shared_ptr<const Json>& top) {
  QXNetwork::LeaderboardEntry place = hub_.accounts_.PlaceOf(id_);
  if (top == sentTop_ && place == sentPlace_) return;
  sentTop_   = top;
  sentPlace_ = place;
  outlet_->Push("on_leaderboard", {{"global", *top}, {"user", QXNetwork::ToJson(QXNetwork::LeaderboardUserData{place})}},
                Delivery::IfRoom);
}

Json GlobalChannel::HandleIn(const std::string& event, const Json& payload) {
  if (event == "metrics") {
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
  if (uid == payload.end() || !uid->is_string() || !IsValidAdUid(uid->get_ref<const std::string&>()))
    return ErrorReply(BackendDomain, "invalid uid");
  // A repeated id is answered "ok" too: the client only wants to know it can forget it.
  bool credited = hub_.accounts_.WatchedVideoAd(id_, uid->get<std::string>());
  return OkReply({{"credited", credited}});
}

Json GlobalChannel::ProfileUpdate(const Json& payload) {
  auto name = payload.find("username");
  if (name == payload.end()) return ErrorReply(BackendDomain, "nothing to update");
  if (!name->is_string()) return ErrorReply(InvalidUsername, "user name must be text");
  if (auto refused = hub_.accounts_.UpdateUsername(id_, name->get<std::string>()))
    return ErrorReply(InvalidUsername, *refused);
  return OkReply();
}

Json GlobalChannel::OfflineStats(const Json& payload) {
  auto stats = payload.find("offline_stats");
  if (stats == payload.end() || !stats->is_object()) return ErrorReply(BackendDomain, "offline_stats missing");
  QXNetwork::OfflineStats delta;
  try {
    delta = QXNetwork::FromJson<QXNetwork::OfflineStats>(*stats);
  } catch (const std::exception&) {
    return ErrorReply(BackendDomain, "malformed offline_stats");
  }
  if (!hub_.accounts_.AddOfflineStats(id_, delta)) return ErrorReply(BackendDomain, "statistics refused");
  return OkReply();
}

}  // namespace server
