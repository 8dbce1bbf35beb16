// The records the game keeps between runs, read and written through the store each time.
#pragma once

#include <string>
#include <vector>

#include "app/persistence/PendingVideoAds.h"
#include "app/persistence/Settings.h"
#include "app/persistence/StoredProperty.h"
#include "net/records/Configuration.h"
#include "net/records/CostsData.h"
#include "net/records/LeaderboardData.h"
#include "net/records/Stat.h"
#include "rules/zeplogic/zeplogic.h"

class DataManager {
 public:
  explicit DataManager(PersistenceManager& persistence);

  QXNetwork::Configuration configuration() const { return configuration_.Get(); }
  void configuration(const QXNetwork::Configuration& value) { configuration_.Set(value); }

  QXNetwork::CostsData costs() const { return costs_.Get(); }
  void costs(const QXNetwork::CostsData& value) { costs_.Set(value); }

  QXNetwork::LeaderboardData leaderboards() const { return leaderboards_.Get(); }
  void leaderboards(const QXNetwork::LeaderboardData& value) { leaderboards_.Set(value); }

  // Bot-game results not yet reported to the server.
  QXNetwork::OfflineStats cachedOfflineStats() const { return cachedOfflineStats_.Get(); }
  void cachedOfflineStats(const QXNetwork::OfflineStats& value) { cachedOfflineStats_.Set(value); }

  std::vector<std::string> pendingVideoAds() const { return pendingVideoAds_.Get().ids; }
  void pendingVideoAds(const std::vector<std::string>& ids) { pendingVideoAds_.Set(PendingVideoAds{ids}); }

  Settings settings() const { return settings_.Get(); }
  void settings(const Settings& value) { settings_.Set(value); }

  // Adds one bot-game result to the delta. Any game type but Single0..Single4 is a caller
  // error (std::invalid_argument naming gameType); nothing is written then.
  void RecordStat(const ZKGameMode& mode, bool lose);

 private:
  StoredProperty<QXNetwork::Configuration> configuration_;
  StoredProperty<QXNetwork::CostsData> costs_;
  StoredProperty<QXNetwork::LeaderboardData> leaderboards_;
  StoredProperty<QXNetwork::OfflineStats> cachedOfflineStats_;
  StoredProperty<PendingVideoAds> pendingVideoAds_;
  StoredProperty<Settings> settings_;
};
