/*
 * Ties each stored record to its key and its default, and keeps the tally of bot games on top of
 * them. All records share the one PersistenceManager, which must outlive this object because the
 * properties hold a reference to it.
 */
#include "app/persistence/DataManager.h"

#include <stdexcept>

DataManager::DataManager(PersistenceManager& persistence)
    : configuration_(persistence, QXNetwork::Configuration::PersistenceKey,
                     QXNetwork::Configuration::DefaultConfiguration()),
      costs_(persistence, QXNetwork::CostsData::PersistenceKey, QXNetwork::CostsData::DefaultData()),
      leaderboards_(persistence, QXNetwork::LeaderboardData::PersistenceKey, QXNetwork::LeaderboardData{}),
      cachedOfflineStats_(persistence, QXNetwork::OfflineStats::DeltaCacheKey, QXNetwork::OfflineStats{}),
      pendingVideoAds_(persistence, PendingVideoAds::CacheKey, PendingVideoAds::Empty()),
      settings_(persistence, Settings::PersistenceKey, Settings::defaultSettings()) {}

void DataManager::RecordStat(const ZKGameMode& mode, bool lose) {
  // This is a copy, so the new result reaches the store only through the write at the end. An
  // unexpected game type throws before that, which also means slot is never null when it is used.
  QXNetwork::OfflineStats delta = cachedOfflineStats();
  QXNetwork::Stat* slot = nullptr;
  switch (mode.gameType) {
    case eGameType_Single0: slot = &delta.level0; break;
    case eGameType_Single1: slot = &delta.level1; break;
    case eGameType_Single2: slot = &delta.level2; break;
    case eGameType_Single3: slot = &delta.level3; break;
    case eGameType_Single4: slot = &delta.level4; break;
    default:
      throw std::invalid_argument("gameType: unexpected game mode (game type " +
                                  std::to_string(static_cast<int>(mode.gameType)) + ")");
  }
  slot->Update(lose);
  cachedOfflineStats(delta);
}
