// The current player's own channel, "global:" + profile id: the server sends account,
// profile, configuration, costs, leaderboard and online counts here, and the game pushes
// the requests that belong to no game. The connection states join it and listen to it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "net/channel/ChannelError.h"
#include "net/channel/QXChannel.h"
#include "net/records/Account.h"
#include "net/records/Configuration.h"
#include "net/records/CostsData.h"
#include "net/records/LeaderboardData.h"
#include "net/records/OnlineMetrics.h"
#include "net/records/Profile.h"
#include "net/records/Stat.h"

class GlobalChannel final : public QXChannel {
 public:
  class Delegate : public QXChannel::Delegate {
   public:
    virtual void OnConfiguration(const QXNetwork::Configuration& configuration) = 0;
    virtual void OnLeaderboards(const QXNetwork::LeaderboardData& leaderboardData) = 0;
    virtual void OnAccountData(const QXNetwork::Account& account) = 0;
    virtual void OnProfileData(const QXNetwork::Profile& profile) = 0;
    virtual void OnCostsData(const QXNetwork::CostsData& costs) = 0;
    virtual void OnMetrics(const QXNetwork::OnlineMetrics& metrics) = 0;
  };

  // Drops everything: what arrives while no state listens.
  class EmptyDelegate final : public Delegate {
   public:
    void OnJoin(QXChannel&, const Json&) override {}
    void OnJoinError(QXChannel&, const ChannelError&) override {}
    void OnError(QXChannel&) override {}
    void OnClose(QXChannel&) override {}
    void OnConfiguration(const QXNetwork::Configuration&) override {}
    void OnLeaderboards(const QXNetwork::LeaderboardData&) override {}
    void OnAccountData(const QXNetwork::Account&) override {}
    void OnProfileData(const QXNetwork::Profile&) override {}
    void OnCostsData(const QXNetwork::CostsData&) override {}
    void OnMetrics(const QXNetwork::OnlineMetrics&) override {}
  };

  // Topic "global:" + `profileId` ("unknown" when empty), join payload {"version": version}.
  // Not joined yet: the connection state joins it.
  GlobalChannel(const std::shared_ptr<phoenix::Socket>& socket, const std::string& profileId, int version);

  void SetDelegate(Delegate* delegate);
  // Only the current delegate can clear itself; a successor is never cleared by a state
  // that was already replaced.
  void ClearDelegate(Delegate* delegate);
  Delegate* globalDelegate() const { return delegate_; }

  void ClaimDailyReward();
  // true on "ok"; false on "error" or no reply in time.
  void WatchedVideoAd(const std::string& uid, std::function<void(bool acknowledged)> callback);
  // With a callback: nothing on "ok", else the reply's error or ChannelError::Timeout.
  void ProfileUpdate(const std::map<std::string, std::string>& updates,
                     std::function<void(const std::optional<ChannelError>& error)> callback = nullptr);
  // `callback` on "ok" only; an error or a late reply keeps the delta for the next attempt.
  void UpdateOfflineStats(const QXNetwork::OfflineStats& stats, std::function<void()> callback);
  void RequestOnlineMetrics();

 private:
  // Reads each arriving payload of `event` and hands it to the current delegate.
  template <class Payload>
  void Deliver(const std::string& event, std::function<void(Delegate&, const Payload&)> call);

  EmptyDelegate empty_;
  Delegate* delegate_ = &empty_;
  QXNetwork::LeaderboardData leaderboard_;  // the parts as last received
};
