// A chat line and who wrote it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "net/records/DateTime.h"
#include "net/records/Json.h"
#include "net/records/Player.h"

namespace QXNetwork {

// Both fields are optional, and an absent value equals only another absent one.
struct Chat {
  std::optional<std::string> Message;
  std::optional<DateTime> Timestamp;  // UTC

  // Timestamps compare by their text, to the second.
  bool operator==(const Chat& other) const;
};

// The members bear the names of their types, hence the fully qualified types.
struct ChatEntry {
  ::QXNetwork::Chat Chat;
  ::QXNetwork::Player Player;
  // Uses Chat's own comparison, so times 12:00:05.1 and 12:00:05.9 count as equal.
  bool operator==(const ChatEntry&) const = default;
};

Json ToJson(const Chat& record);
Json ToJson(const ChatEntry& record);
void FromJson(const Json& json, Chat& record);
void FromJson(const Json& json, ChatEntry& record);
std::string ToString(const Chat& record);
std::string ToString(const ChatEntry& record);

}  // namespace QXNetwork

// Must stay consistent with operator==: a field ignored there must not affect the hash.
template <>
struct std::hash<QXNetwork::Chat> {
  std::size_t operator()(const QXNetwork::Chat& c) const noexcept;
};
template <>
struct std::hash<QXNetwork::ChatEntry> {
  std::size_t operator()(const QXNetwork::ChatEntry& c) const noexcept;
};
