// How many players are online for ranked matchmaking and for rooms.
#pragma once

#include <cstdint>
#include <string>

#include "net/records/Json.h"

namespace QXNetwork {

struct OnlineMetrics {
  std::int32_t ranked = 0;
  std::int32_t rooms = 0;
  bool operator==(const OnlineMetrics&) const = default;
};

Json ToJson(const OnlineMetrics& record);
void FromJson(const Json& json, OnlineMetrics& record);
std::string ToString(const OnlineMetrics& record);

}  // namespace QXNetwork
