#pragma once
// "global:<profile uid>": one player's account, profile and game data, and the requests
// that are not tied to a game. All joined channels of an account see every change.
#include "server/Accounts.h"
#include "server/Channel.h"

#include "net/records/OnlineMetrics.h"

#include <functional>
#include <set>
#include <unordered_map>

namespace server {

class GlobalChannel;

class GlobalChannels {
 public:
  static constexpr const char* kPrefix = "global:";

  GlobalChannels(Accounts& accounts, ChannelRegistry& registry);
  ~GlobalChannels();

  using MetricsSource = std::function<QXNetwork::OnlineMetrics()>;
  void                     SetMetricsSource(MetricsSource source) { metrics_ = std::move(source); }
  QXNetwork::OnlineMetrics Metrics() const;
  std::size_t              onlineAccounts() const { return members_.size(); }

 private:
  friend class GlobalChannel;
  JoinOutcome Join(const JoinRequest& request);
  void        OnChange(AccountId id, AccountChange change);

  Accounts&                                                 accounts_;
  ChannelRegistry&                                          registry_;
  int                                                       subscription_ = 0;
  MetricsSource                                             metrics_;
  std::unordered_map<AccountId, std::set<GlobalChannel*>>   members_;
  // The top as last encoded: {"global": ...}, one text shared by every socket's frame.
  std::shared_ptr<const std::string> top_;
  const std::shared_ptr<const std::string>& Top();
  void                                      PushMoves();
};

class GlobalChannel final : public Channel {
 public:
  GlobalChannel(GlobalChannels& hub, AccountId id, std::shared_ptr<ChannelOutlet> outlet);
  ~GlobalChannel() override;

  void           AfterJoin() override;
  Json HandleIn(const std::string& event, const Json& payload) override;

  AccountId id() const { return id_; }
  void      PushAccount();
  void PushProfile();
  // The whole board with the player's own place, as a join gets it.
  void PushLeaderboard();
  // The top as the hub encoded it for everyone, when this channel has not had it yet.
  void PushTop(const std::shared_ptr<const std::string>& top);
  // Only the player's own place ({"user": ...}), when it differs from the one sent last.
  void PushPlace();

 private:
  Json WatchedVideoAd(const Json& payload);
  Json ProfileUpdate(const Json& payload);
  Json OfflineStats(const Json& payload);

  GlobalChannels&                hub_;
  AccountId                      id_;
  std::shared_ptr<ChannelOutlet> outlet_;
  std::shared_ptr<const std::string> sentTop_;
  QXNetwork::LeaderboardEntry    sentPlace_;
};

}  // namespace server
