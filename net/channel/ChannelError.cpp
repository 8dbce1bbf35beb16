/*
 * Converts the error record between JSON, log text and a comparable, hashable value. FromJson is
 * strict and throws on a member of the wrong type, while ChannelErrorFromReply wraps it for
 * replies and turns that exception into an error value of its own. Codes without a name pass
 * through all of this as plain numbers.
 */
#include "net/channel/ChannelError.h"

#include <limits>

const ChannelError ChannelError::Timeout{ChannelError::Code::Timeout, std::nullopt, std::nullopt};

bool ChannelError::operator==(const ChannelError& other) const {
  // JSON objects compare deeply; member order does not matter for equality.
  auto unordered = [](const std::optional<QXNetwork::Json>& j) {
    // The detour through text ends in nlohmann::json, which sorts object members by key, so
    // {"a":1,"b":2} equals {"b":2,"a":1}. The replace handler keeps dump from throwing on invalid
    // UTF-8. A missing info equals only another missing one, not an empty object.
    return j ? std::optional<nlohmann::json>(nlohmann::json::parse(j->dump(-1, ' ', false, QXNetwork::Json::error_handler_t::replace))) : std::nullopt;
  };
  return code == other.code && reason == other.reason && unordered(info) == unordered(other.info);
}

std::string CodeName(ChannelError::Code code) {
  using C = ChannelError::Code;
  // Without a default case, a compiler that checks enum switches can point out a new code that has
  // no name here; unlisted values fall through to the number below.
  switch (code) {
    case C::BackendDomain: return "BackendDomain";
    case C::Timeout: return "Timeout";
    case C::Global_UpdateRequired: return "Global_UpdateRequired";
    case C::Global_TopicMismatch: return "Global_TopicMismatch";
    case C::Global_InvalidUsername: return "Global_InvalidUsername";
    case C::Room_InsufficientFunds: return "Room_InsufficientFunds";
    case C::Room_NotFound: return "Room_NotFound";
    case C::Room_AlreadyExists: return "Room_AlreadyExists";
    case C::Room_Full: return "Room_Full";
    case C::Room_AlreadyJoined: return "Room_AlreadyJoined";
    case C::Room_WrongPassword: return "Room_WrongPassword";
    case C::Game_InsufficientFunds: return "Game_InsufficientFunds";
    case C::Game_RematchUnavailable: return "Game_RematchUnavailable";
    case C::Game_NotFound: return "Game_NotFound";
    case C::Matchmaking_InsufficientFunds: return "Matchmaking_InsufficientFunds";
    case C::Spectator_NotFound: return "Spectator_NotFound";
  }
  return std::to_string(static_cast<int>(code));
}

QXNetwork::Json ToJson(const ChannelError& error) {
  QXNetwork::Json out = QXNetwork::Json::object();
  out["code"] = static_cast<int>(error.code);
  // Absent parts are written as null rather than left out, which FromJson reads back as absent:
  // Timeout becomes {"code":1,"reason":null,"info":null}.
  out["reason"] = error.reason ? QXNetwork::Json(*error.reason) : QXNetwork::Json(nullptr);
  out["info"] = error.info ? *error.info : QXNetwork::Json(nullptr);
  return out;
}

void FromJson(const QXNetwork::Json& json, ChannelError& error) {
  using QXNetwork::RecordFormatError;
  // Filled apart and assigned at the end, so a throw halfway leaves the caller's error untouched.
  // A null document yields the defaults: BackendDomain with no reason.
  ChannelError fresh;
  if (!json.is_null()) {
    if (!json.is_object()) throw RecordFormatError(std::string("$: expected an object, got ") + json.type_name());
    if (auto it = json.find("code"); it != json.end() && !it->is_null()) {
      // A code of 201.0 or "201" is refused here, and 3000000000 by the range check, which must
      // come before the narrowing cast to int.
      if (!it->is_number_integer()) throw RecordFormatError(std::string("$.code: expected an integer, got ") + it->type_name());
      const auto n = it->get<std::int64_t>();
      if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        throw RecordFormatError("$.code: integer out of range");
      fresh.code = static_cast<ChannelError::Code>(static_cast<int>(n));
    }
    if (auto it = json.find("reason"); it != json.end() && !it->is_null()) {
      if (!it->is_string()) throw RecordFormatError(std::string("$.reason: expected a text, got ") + it->type_name());
      fresh.reason = it->get<std::string>();
    }
    if (auto it = json.find("info"); it != json.end() && !it->is_null()) {
      if (!it->is_object()) throw RecordFormatError(std::string("$.info: expected an object, got ") + it->type_name());
      fresh.info = *it;
    }
  }
  error = std::move(fresh);
}

std::string ToString(const ChannelError& error) {
  return ToJson(error).dump(-1, ' ', false, QXNetwork::Json::error_handler_t::replace);
}

ChannelError ChannelErrorFromReply(const QXNetwork::Json& response) {
  try {
    ChannelError error;
    FromJson(response, error);
    return error;
  } catch (const QXNetwork::RecordFormatError& e) {
    return ChannelError{ChannelError::Code::BackendDomain, std::string("malformed error reply: ") + e.what(),
                        std::nullopt};
  }
}

std::size_t std::hash<ChannelError>::operator()(const ChannelError& error) const noexcept {
  // The info is left out of the hash: equal errors still hash alike, and errors that differ only
  // in info collide and are told apart by operator==. Hashing its text would break this, as member
  // order counts there but not in equality.
  const std::size_t r = error.reason ? std::hash<std::string>{}(*error.reason) : 0;
  const std::size_t c = std::hash<int>{}(static_cast<int>(error.code));
  return r ^ (c + 0x9e3779b97f4a7c15ULL + (r << 6) + (r >> 2));
}
