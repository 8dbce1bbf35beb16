// The result of a finished game as the receiving player sees it, and the result of a
// watched game.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "net/records/Json.h"

namespace QXNetwork {

struct GameResult {
  enum class Status { Won = 0, Lost = 1, Draw = 2, Error = 3 };

  std::optional<std::string> rawStatus;  // "won", "lost", "draw" or "error"
  std::int32_t coinsDelta = 0;
  std::int32_t ratingDelta = 0;
  bool rematchAvailable = false;

  // Throws std::runtime_error "Unsupported GameResult status: <text>" for any other text.
  Status statusEnum() const;

  bool operator==(const GameResult&) const = default;
};

enum class SimpleGameResult { WhitePlayer = 0, BlackPlayer = 1, Draw = 2, Error = 3 };

struct SimpleGameResultParser {
  // Never fails: anything unknown, absent included, is Error.
  static SimpleGameResult Parse(const std::optional<std::string>& text);
};

Json ToJson(const GameResult& record);
void FromJson(const Json& json, GameResult& record);
std::string ToString(const GameResult& record);

}  // namespace QXNetwork

template <>
struct std::hash<QXNetwork::GameResult> {
  std::size_t operator()(const QXNetwork::GameResult& r) const noexcept;
};
