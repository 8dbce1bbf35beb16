// Reading server payloads on the lobby and match channels: a payload of the wrong shape
// is dropped with a warning naming the topic and event, never half-read into the game.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "net/records/Json.h"

namespace channelpayload {

void Dropped(const std::string& topic, const std::string& event, const std::string& why);

// `read(payload)` gives the value; RecordFormatError, std::invalid_argument and JSON
// type errors mean the payload is dropped.
template <class Reader>
auto Read(const std::string& topic, const std::string& event, const QXNetwork::Json& payload, Reader&& read)
    -> std::optional<decltype(read(payload))> {
  try {
    return read(payload);
  } catch (const QXNetwork::RecordFormatError& e) {
    Dropped(topic, event, e.what());
  } catch (const std::invalid_argument& e) {
    Dropped(topic, event, e.what());
  } catch (const nlohmann::json::exception& e) {
    Dropped(topic, event, e.what());
  }
  return std::nullopt;
}

// The record under `member` of an object payload; a missing member is a format error.
template <class Record>
Record Member(const QXNetwork::Json& payload, const char* member) {
  if (!payload.is_object() || !payload.contains(member))
    throw QXNetwork::RecordFormatError(std::string("$.") + member + " missing");
  return QXNetwork::FromJson<Record>(payload.at(member));
}

// The text under `member`; missing or not a string is a format error.
std::string Text(const QXNetwork::Json& payload, const char* member);

}  // namespace channelpayload
