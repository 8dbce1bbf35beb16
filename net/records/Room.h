// A room one player opens for another to join, and the list of open rooms.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/records/Json.h"

namespace QXNetwork {

struct Room {
  std::optional<std::string> id;
  std::optional<std::string> name;
  std::optional<std::string> password;  // absent or empty: none
  std::optional<std::string> color;     // "white" or "black": the opener's colour
  std::int32_t rating = 0;
  std::int32_t timeLimit = 0;  // seconds per turn

  // Normalizes the room before it is offered: no name -> "Game Room", a colour other
  // than "white"/"black" -> "white". Always true.
  bool isValid();

  bool operator==(const Room&) const = default;
};

struct RoomList {
  std::vector<Room> rooms;
  bool operator==(const RoomList&) const = default;
};

// ToJson carries the password (the server needs it); the text forms, which go to logs,
// show a set password as "***".
Json ToJson(const Room& record);
Json ToJson(const RoomList& record);
void FromJson(const Json& json, Room& record);
void FromJson(const Json& json, RoomList& record);
std::string ToString(const Room& record);
std::string ToString(const RoomList& record);

}  // namespace QXNetwork

template <>
struct std::hash<QXNetwork::Room> {
  std::size_t operator()(const QXNetwork::Room& r) const noexcept;
};
template <>
struct std::hash<QXNetwork::RoomList> {
  std::size_t operator()(const QXNetwork::RoomList& r) const noexcept;
};
