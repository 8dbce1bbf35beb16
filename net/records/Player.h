// A player as shown on a game: identifier, name and rating.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "net/records/Json.h"

namespace QXNetwork {

struct Player {
  std::optional<std::string> uid;
  std::optional<std::string> username;
  std::int32_t rating = 0;
  bool operator==(const Player&) const = default;
};

Json ToJson(const Player& record);
void FromJson(const Json& json, Player& record);
std::string ToString(const Player& record);

}  // namespace QXNetwork
