// A live online game and the list of games that can be watched.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/records/CostsData.h"
#include "net/records/Json.h"
#include "net/records/Player.h"

namespace QXNetwork {

struct Game {
  std::optional<std::string> id;  // used in channel topics
  std::optional<std::string> name;
  Cost cost;
  std::int32_t timeLimit = 0;  // seconds per turn
  Player whitePlayer;
  Player blackPlayer;

  // Mean of the two players' ratings, truncated toward zero.
  std::int32_t rating() const;

  bool operator==(const Game&) const = default;
};

struct GameList {
  std::vector<Game> games;
  bool operator==(const GameList&) const = default;
};

Json ToJson(const Game& record);
Json ToJson(const GameList& record);
void FromJson(const Json& json, Game& record);
void FromJson(const Json& json, GameList& record);
std::string ToString(const Game& record);
std::string ToString(const GameList& record);

}  // namespace QXNetwork

template <>
struct std::hash<QXNetwork::Game> {
  std::size_t operator()(const QXNetwork::Game& g) const noexcept;
};
