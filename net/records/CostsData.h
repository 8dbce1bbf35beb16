// Entry costs of the kinds of online game.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "net/records/Json.h"

namespace QXNetwork {

// One price in two independent amounts, both zero unless set. It stays an aggregate, so
// DefaultData can write a cost as {60, 0.0f}.
struct Cost {
  std::int32_t coins = 0;
  float money = 0.0f;
  bool operator==(const Cost&) const = default;
};

struct CostsData {
  // DefaultData fills these by position, so their order matters.
  struct Game {
    Cost ranked;
    Cost practice;
    Cost room;
    bool operator==(const Game&) const = default;
  };

  Game game;

  static constexpr const char* PersistenceKey = "costs-data";
  // What the game uses until the server's first costs arrive.
  static const CostsData& DefaultData();

  // Compares every cost down to the exact float money, without tolerance.
  bool operator==(const CostsData&) const = default;
};

Json ToJson(const Cost& record);
Json ToJson(const CostsData::Game& record);
Json ToJson(const CostsData& record);
void FromJson(const Json& json, Cost& record);
void FromJson(const Json& json, CostsData::Game& record);
void FromJson(const Json& json, CostsData& record);
std::string ToString(const Cost& record);
std::string ToString(const CostsData::Game& record);
std::string ToString(const CostsData& record);

}  // namespace QXNetwork

// Lets a Cost be the key of an unordered container; CostsData has no such hash.
template <>
struct std::hash<QXNetwork::Cost> {
  std::size_t operator()(const QXNetwork::Cost& c) const noexcept;
};
