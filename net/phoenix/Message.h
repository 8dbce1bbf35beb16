// One Phoenix frame of serializer version 2.0.0: [join_ref, ref, topic, event, payload].
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "net/records/Json.h"

namespace phoenix {

using Json = QXNetwork::Json;

struct Message {
  std::optional<std::string> joinRef;
  std::optional<std::string> ref;
  std::string topic;
  std::string event;
  Json payload = Json::object();

  bool operator==(const Message&) const = default;
};

// The text frame; an absent reference is null, a payload that is not an object is {}.
std::string Encode(const Message& message);
// Nesting allowed in a received frame, the frame's own array included; the records allow
// the same below their root (QXNetwork::ToOrdered).
inline constexpr std::size_t kMaxNesting = 128;

// Nothing for a frame of another shape (not JSON, not five elements, wrong types, nested
// deeper than kMaxNesting).
// Numeric references are read as their decimal text.
std::optional<Message> Decode(std::string_view text);

}  // namespace phoenix
