// Server-side settings: rank thresholds, matchmaking and chat limits, reward rules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/records/Json.h"

namespace QXNetwork {

struct Reward {
  std::int32_t coins = 0;
  bool operator==(const Reward&) const = default;
};

struct Configuration {
  struct VideoAds {
    Reward reward;  // credited by the server, kept only for completeness
    bool operator==(const VideoAds&) const = default;
  };
  struct DailyReward {
    Reward stackValue;            // coins per accumulated stack
    std::int32_t maxStacks = 0;   // most stacks that can accumulate
    std::int64_t interval = 0;    // seconds per stack
    bool operator==(const DailyReward&) const = default;
  };

  std::vector<std::int32_t> rankings;  // ascending rating thresholds of the ranks
  std::int32_t matchmakingDisableBotDuration = 0;  // seconds before the bot match is offered
  std::int32_t gameChatHistoryCount = 0;
  VideoAds videoAds;
  DailyReward dailyReward;

  static constexpr const char* PersistenceKey = "configuration";
  // What the game uses until the server's first configuration arrives.
  static const Configuration& DefaultConfiguration();

  bool operator==(const Configuration&) const = default;
};

Json ToJson(const Reward& record);
Json ToJson(const Configuration::VideoAds& record);
Json ToJson(const Configuration::DailyReward& record);
Json ToJson(const Configuration& record);
void FromJson(const Json& json, Reward& record);
void FromJson(const Json& json, Configuration::VideoAds& record);
void FromJson(const Json& json, Configuration::DailyReward& record);
void FromJson(const Json& json, Configuration& record);
std::string ToString(const Reward& record);
std::string ToString(const Configuration::VideoAds& record);
std::string ToString(const Configuration::DailyReward& record);
std::string ToString(const Configuration& record);

}  // namespace QXNetwork
