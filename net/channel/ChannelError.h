// The error record every failed reply, refused join and late reply becomes.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "net/records/Json.h"

struct ChannelError {
  // A code the server sends that is not listed stays its plain number.
  enum class Code : int {
    BackendDomain = 0,
    Timeout = 1,
    Global_UpdateRequired = 101,
    Global_TopicMismatch = 103,
    Global_InvalidUsername = 111,
    Room_InsufficientFunds = 201,
    Room_NotFound = 202,
    Room_AlreadyExists = 203,
    Room_Full = 204,
    Room_AlreadyJoined = 205,
    Room_WrongPassword = 206,
    Game_InsufficientFunds = 301,
    Game_RematchUnavailable = 302,
    Game_NotFound = 303,
    Matchmaking_InsufficientFunds = 401,
    Spectator_NotFound = 501,
  };

  Code code = Code::BackendDomain;
  std::optional<std::string> reason;
  std::optional<QXNetwork::Json> info;

  // Every reply that did not arrive in time.
  static const ChannelError Timeout;

  bool operator==(const ChannelError& other) const;
};

// "Room_Full"; an unlisted code as its number ("999").
std::string CodeName(ChannelError::Code code);

// {"code": n, "reason": text or null, "info": object or null}.
QXNetwork::Json ToJson(const ChannelError& error);
// Members missing or null keep their defaults; a member of the wrong type is a
// QXNetwork::RecordFormatError.
void FromJson(const QXNetwork::Json& json, ChannelError& error);
// The compact JSON text, for log lines.
std::string ToString(const ChannelError& error);

// The error an "error" reply stands for; a response of another shape is a BackendDomain
// error that says so, so a failure never turns into something else.
ChannelError ChannelErrorFromReply(const QXNetwork::Json& response);

template <>
struct std::hash<ChannelError> {
  std::size_t operator()(const ChannelError& error) const noexcept;
};
