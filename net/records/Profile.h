// The server profile of the current player: rating, coins, reward timer and statistics.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "net/records/DateTime.h"
#include "net/records/Json.h"
#include "net/records/Stat.h"

namespace QXNetwork {

struct Profile {
  std::optional<std::string> uid;  // the global channel's topic is built from it
  std::int32_t rating = 0;
  std::int32_t coins = 0;
  // Daily-reward stacks count from here; absent: no reward timer runs.
  std::optional<DateTime> dailyRewardTimestamp;
  OfflineStats offlineStats;  // bot results the server has already counted
  OnlineStats onlineStats;

  // Timestamps compare by their text, to the second.
  bool operator==(const Profile& other) const;
};

// Payload of the profile push.
struct ProfileResponse {
  Profile profile;
  bool operator==(const ProfileResponse&) const = default;
};

Json ToJson(const Profile& record);
Json ToJson(const ProfileResponse& record);
void FromJson(const Json& json, Profile& record);
void FromJson(const Json& json, ProfileResponse& record);
std::string ToString(const Profile& record);
std::string ToString(const ProfileResponse& record);

}  // namespace QXNetwork

template <>
struct std::hash<QXNetwork::Profile> {
  std::size_t operator()(const QXNetwork::Profile& p) const noexcept;
};
