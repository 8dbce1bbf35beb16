/*
 * Carries the player's account-wide traffic on one topic: server events are read into records and
 * handed to the delegate, and requests go out as pushes. The constructor subscribes to the events
 * but does not join. delegate_ falls back to empty_ when no delegate is given, so handlers call it
 * without a null test.
 */
#include "net/global/GlobalChannel.h"

#include <utility>

#include "app/G.h"
#include "app/log/Logger.h"

namespace {

// An empty id gives "global:unknown", the id "42" gives "global:42".
std::string TopicFor(const std::string& profileId) { return "global:" + (profileId.empty() ? "unknown" : profileId); }

// An absent payload reads as the record's default; a payload of the wrong shape is
// dropped with a warning instead of reaching the game half-read.
template <class Record>
bool Read(const std::string& event, const QXNetwork::Json& payload, Record& record) {
  try {
    // A null payload leaves the record as the caller made it: a fresh default in Deliver, but the
    // part received last in the leaderboard handler.
    if (!payload.is_null()) FromJson(payload, record);
    return true;
  } catch (const QXNetwork::RecordFormatError& e) {
    G::Log().Warn("global channel: dropping " + event + ": " + e.what());
    return false;
  }
}

}  // namespace

GlobalChannel::GlobalChannel(const std::shared_ptr<phoenix::Socket>& socket, const std::string& profileId, int version)
    : QXChannel(socket, TopicFor(profileId), Json{{"version", version}}) {
  // The base was built without a delegate, as the members of this class did not exist yet at that
  // point.
  QXChannel::SetDelegate(delegate_);
  using namespace QXNetwork;
  Deliver<AccountResponse>("on_account_data", [](Delegate& d, const AccountResponse& r) { d.OnAccountData(r.account); });
  Deliver<ProfileResponse>("on_profile_data", [](Delegate& d, const ProfileResponse& r) { d.OnProfileData(r.profile); });
  // The server sends the shared top and the player's own place apart, each only when it
  // changed: a part left out keeps what was received last.
  Subscribe("on_leaderboard", [this](const Json& payload) {
    // Work is done on a copy so that both parts are taken or neither: a good "global" with a
    // malformed "user" leaves leaderboard_ unchanged and calls nobody. A payload with neither part
    // delivers the last data again.
    LeaderboardData record = leaderboard_;
    bool            ok     = true;
    if (payload.is_object() && payload.contains("global")) ok = Read("on_leaderboard", payload.at("global"), record.global);
    if (ok && payload.is_object() && payload.contains("user")) ok = Read("on_leaderboard", payload.at("user"), record.user);
    if (!ok) return;
    leaderboard_ = record;
    delegate_->OnLeaderboards(record);
  });
  Deliver<CostsData>("on_costs_data", [](Delegate& d, const CostsData& r) { d.OnCostsData(r); });
  Deliver<Configuration>("on_configuration", [](Delegate& d, const Configuration& r) { d.OnConfiguration(r); });
  Deliver<OnlineMetrics>("on_metrics", [](Delegate& d, const OnlineMetrics& r) { d.OnMetrics(r); });
}

template <class Payload>
void GlobalChannel::Deliver(const std::string& event, std::function<void(Delegate&, const Payload&)> call) {
  // The event name is captured by value because the handler outlives this call. delegate_ is read
  // when the event arrives, so a delegate set later gets it.
  Subscribe(event, [this, event, call = std::move(call)](const Json& payload) {
    Payload record{};
    if (Read(event, payload, record)) call(*delegate_, record);
  });
}

void GlobalChannel::SetDelegate(Delegate* delegate) {
  // The base keeps a pointer of its own for join, error and close calls, so both must change
  // together.
  delegate_ = delegate ? delegate : &empty_;
  QXChannel::SetDelegate(delegate_);
}

void GlobalChannel::ClearDelegate(Delegate* delegate) {
  // A delegate can only clear itself: if A was replaced by B, a late ClearDelegate(A) leaves B in
  // place.
  if (delegate != delegate_) return;
  SetDelegate(&empty_);
}

void GlobalChannel::ClaimDailyReward() { Push("claim_daily_reward"); }

void GlobalChannel::WatchedVideoAd(const std::string& uid, std::function<void(bool acknowledged)> callback) {
  // The three handlers share one callable instead of each holding a copy. A false after a timeout
  // says only that no answer came in time, and nothing is reported if this channel is destroyed
  // first.
  auto shared = std::make_shared<std::function<void(bool)>>(std::move(callback));
  auto report = [shared](bool acknowledged) {
    if (*shared) (*shared)(acknowledged);
  };
  Push("watched_video_ad", Json{{"uid", uid}})
      .Ok([report](const Json&) { report(true); })
      .Error([report](const ChannelError&) { report(false); })
      .Timeout([report] { report(false); });
}

void GlobalChannel::ProfileUpdate(const std::map<std::string, std::string>& updates,
                                  std::function<void(const std::optional<ChannelError>& error)> callback) {
  Json payload = Json::object();
  for (const auto& [key, value] : updates) payload[key] = value;
  Reply reply = Push("profile_update", std::move(payload));
  // The update has already been sent by now; without a callback its outcome is simply not
  // followed.
  if (!callback) return;
  auto shared = std::make_shared<std::function<void(const std::optional<ChannelError>&)>>(std::move(callback));
  reply.Ok([shared](const Json&) { (*shared)(std::nullopt); })
      .Error([shared](const ChannelError& error) { (*shared)(error); })
      .Timeout([shared] { (*shared)(ChannelError::Timeout); });
}

void GlobalChannel::UpdateOfflineStats(const QXNetwork::OfflineStats& stats, std::function<void()> callback) {
  // Only an "ok" reply runs the callback. A refusal or a timeout stays silent, so nothing may
  // depend on the callback being called.
  Push("offline_stats", QXNetwork::ToJson(QXNetwork::OfflineStatsRequest{stats})).Ok([callback](const Json&) {
    if (callback) callback();
  });
}

// No reply handler is attached; metrics reach the delegate through the "on_metrics" event.
void GlobalChannel::RequestOnlineMetrics() { Push("metrics"); }
