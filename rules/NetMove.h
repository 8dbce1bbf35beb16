// The wire form of a move: {"blocks": [start, destination]} or [start, captured1, landing1, ...].
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class NetMove {
 public:
  std::vector<int32_t> blocks;

  NetMove() = default;
  explicit NetMove(std::vector<int32_t> squares) : blocks(std::move(squares)) {}

  // Reads {"blocks": [int, ...]}; std::invalid_argument when the shape or a value is wrong
  // (every entry must be an integer that fits 32 bits).
  static NetMove FromJson(const nlohmann::json& json);
  nlohmann::json ToJson() const;
  // Compact JSON, no spaces.
  std::string ToString() const;

  // False for an absent move.
  bool Equals(const NetMove* other) const { return other != nullptr && *this == *other; }
  friend bool operator==(const NetMove& a, const NetMove& b) { return a.blocks == b.blocks; }
};

void to_json(nlohmann::json& json, const NetMove& move);
void from_json(const nlohmann::json& json, NetMove& move);

template <>
struct std::hash<NetMove> {
  std::size_t operator()(const NetMove& m) const noexcept {
    std::size_t h = m.blocks.size();
    for (int32_t v : m.blocks) h = h * 31u + static_cast<std::size_t>(static_cast<uint32_t>(v));
    return h;
  }
};
