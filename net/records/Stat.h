// Win and loss counts: against the bot by level, and online by kind of game.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "net/records/Json.h"

namespace QXNetwork {

struct Stat {
  std::int32_t wins = 0;
  std::int32_t loses = 0;

  // One more loss when `lose`, else one more win.
  void Update(bool lose);

  bool operator==(const Stat&) const = default;
};

// Member-wise sums. Counts stop at the largest int instead of overflowing: they come
// from the server and the stored delta.
Stat operator+(const Stat& a, const Stat& b);

// Results against the bot; level0..level4 are the game types Single0..Single4.
struct OfflineStats {
  Stat level0;
  Stat level1;
  Stat level2;
  Stat level3;
  Stat level4;

  // Key of the results not yet sent to the server.
  static constexpr const char* DeltaCacheKey = "offline-stats-delta";

  bool operator==(const OfflineStats&) const = default;
};

OfflineStats operator+(const OfflineStats& a, const OfflineStats& b);

// Payload of the offline-statistics push.
struct OfflineStatsRequest {
  OfflineStats offlineStats;
  bool operator==(const OfflineStatsRequest&) const = default;
};

struct OnlineStats {
  Stat ranked;
  Stat practice;
  Stat room;
  bool operator==(const OnlineStats&) const = default;
};

Json ToJson(const Stat& record);
Json ToJson(const OfflineStats& record);
Json ToJson(const OfflineStatsRequest& record);
Json ToJson(const OnlineStats& record);
void FromJson(const Json& json, Stat& record);
void FromJson(const Json& json, OfflineStats& record);
void FromJson(const Json& json, OfflineStatsRequest& record);
void FromJson(const Json& json, OnlineStats& record);
std::string ToString(const Stat& record);
std::string ToString(const OfflineStats& record);
std::string ToString(const OfflineStatsRequest& record);
std::string ToString(const OnlineStats& record);

}  // namespace QXNetwork

template <>
struct std::hash<QXNetwork::Stat> {
  std::size_t operator()(const QXNetwork::Stat& s) const noexcept;
};
template <>
struct std::hash<QXNetwork::OfflineStats> {
  std::size_t operator()(const QXNetwork::OfflineStats& s) const noexcept;
};
template <>
struct std::hash<QXNetwork::OnlineStats> {
  std::size_t operator()(const QXNetwork::OnlineStats& s) const noexcept;
};
