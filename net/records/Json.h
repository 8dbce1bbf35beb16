// JSON plumbing shared by the server records: the document type (members keep their
// written order), the error raised for payloads of the wrong shape, and text parsing.
#pragma once

#include <nlohmann/json.hpp>

#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace QXNetwork {

using Json = nlohmann::ordered_json;

// A payload or stored text that does not have the shape of the record asked for. The
// message names the offending member as a path from the root ("$.profile.coins").
class RecordFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The same document in member order (payloads decoded with the unordered type). A
// document nested past 128 levels is a RecordFormatError.
Json ToOrdered(const nlohmann::json& json);

// Reads `text` as JSON into a fresh record; malformed JSON is a RecordFormatError too.
template <class T>
T Parse(std::string_view text) {
  Json json;
  try {
    json = Json::parse(text);
  } catch (const Json::parse_error& e) {
    throw RecordFormatError(std::string("not JSON: ") + e.what());
  }
  T record{};
  FromJson(json, record);
  return record;
}

template <class T>
T FromJson(const Json& json) {
  T record{};
  FromJson(json, record);
  return record;
}

template <class T>
T FromJson(const nlohmann::json& json) {
  return FromJson<T>(ToOrdered(json));
}

// Records print as their text form (test failures, log lines).
template <class T>
  requires requires(const T& t) {
    { ToString(t) } -> std::convertible_to<std::string>;
  }
std::ostream& operator<<(std::ostream& os, const T& record) {
  return os << ToString(record);
}

}  // namespace QXNetwork
