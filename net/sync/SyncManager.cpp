/*
 * Sends the stored offline results to the server and, on its reply, subtracts exactly what was
 * sent. AttemptSync passes the server one snapshot and keeps a copy in the reply callback, which
 * reads the store afresh and writes back the difference. The stored delta is not touched until
 * that callback runs, so a push without a reply loses nothing.
 */
#include "net/sync/SyncManager.h"

#include <algorithm>
#include <optional>

#include "app/persistence/PersistenceManager.h"
#include "net/records/Stat.h"
#include "net/state/NetworkManager.h"

namespace {

// Counts stop at zero: 5 wins less 3 leaves 2, but 2 less 3 leaves 0.
QXNetwork::Stat Minus(const QXNetwork::Stat& a, const QXNetwork::Stat& b) {
  return {std::max(0, a.wins - b.wins), std::max(0, a.loses - b.loses)};
}

QXNetwork::OfflineStats Minus(const QXNetwork::OfflineStats& a, const QXNetwork::OfflineStats& b) {
  return {Minus(a.level0, b.level0), Minus(a.level1, b.level1), Minus(a.level2, b.level2), Minus(a.level3, b.level3),
          Minus(a.level4, b.level4)};
}

}  // namespace

SyncManager::SyncManager(NetworkManager& network, PersistenceManager& persistence)
    : network_(network), persistence_(persistence) {}

SyncManager::~SyncManager() { task_.Cancel(); }

void SyncManager::Setup() {
  if (TaskRunner* runner = TaskRunner::Instance()) task_ = runner->RunForever([this] { AttemptSync(); }, Interval);
}

void SyncManager::AttemptSync() {
  NetworkState::Online* online = network_.online();
  if (!online) return;
  const char* key = QXNetwork::OfflineStats::DeltaCacheKey;
  const std::optional<QXNetwork::OfflineStats> sent = persistence_.GetValue<QXNetwork::OfflineStats>(key);
  if (!sent) return;
  // The callback captures the store rather than this object, so the store must outlive a pending
  // reply.
  PersistenceManager* persistence = &persistence_;
  online->globalChannel->UpdateOfflineStats(*sent, [persistence, key, sent = *sent] {
    // Results recorded since the push stay; the server has counted only what was sent.
    const QXNetwork::OfflineStats now = persistence->GetValue<QXNetwork::OfflineStats>(key).value_or(QXNetwork::OfflineStats{});
    const QXNetwork::OfflineStats left = Minus(now, sent);
    if (left == QXNetwork::OfflineStats{})
      persistence->Remove(key);
    else
      persistence->Set(key, left);
  });
}
