// The global leaderboard and the current user's own row in it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/records/Json.h"

namespace QXNetwork {

struct LeaderboardEntry {
  std::optional<std::string> username;
  std::int32_t rating = 0;
  // Change of the position since the previous board: negative moved up, positive down.
  std::int32_t delta = 0;
  std::int32_t position = 0;  // 0 or less: no place yet
  bool operator==(const LeaderboardEntry&) const = default;
};

struct Leaderboard {
  std::vector<LeaderboardEntry> entries;  // in the order received
  bool operator==(const Leaderboard&) const = default;
};

struct LeaderboardUserData {
  LeaderboardEntry global;
  bool operator==(const LeaderboardUserData&) const = default;
};

struct LeaderboardData {
  Leaderboard global;
  LeaderboardUserData user;

  static constexpr const char* PersistenceKey = "leaderboard-data";

  bool operator==(const LeaderboardData&) const = default;
};

Json ToJson(const LeaderboardEntry& record);
Json ToJson(const Leaderboard& record);
Json ToJson(const LeaderboardUserData& record);
Json ToJson(const LeaderboardData& record);
void FromJson(const Json& json, LeaderboardEntry& record);
void FromJson(const Json& json, Leaderboard& record);
void FromJson(const Json& json, LeaderboardUserData& record);
void FromJson(const Json& json, LeaderboardData& record);
std::string ToString(const LeaderboardEntry& record);
std::string ToString(const Leaderboard& record);
std::string ToString(const LeaderboardUserData& record);
std::string ToString(const LeaderboardData& record);

}  // namespace QXNetwork
