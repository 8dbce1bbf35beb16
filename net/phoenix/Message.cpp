#include "net/phoenix/Message.h"

#include <algorithm>

namespace phoenix {

namespace {

Json Ref(const std::optional<std::string>& ref) { return ref ? Json(*ref) : Json(nullptr); }

bool ReadRef(const Json& in, std::optional<std::string>& out) {
  if (in.is_null()) return true;
  if (in.is_string()) {
    out = in.get<std::string>();
    return true;
  }
  if (in.is_number_integer()) {
    out = in.dump();
    return true;
  }
  return false;
}

// Deepest [ or { nesting of a JSON text, counting only brackets outside strings. Stops
// counting once past `limit`.
std::size_t NestingDepth(std::string_view text, std::size_t limit) {
  std::size_t depth = 0, deepest = 0;
  bool        inString = false;
  for (std::size_t i = 0; i < text.size() && deepest <= limit; ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

std::string Encode(const Message& m) {
  Json frame = Json::array({Ref(m.joinRef), Ref(m.ref), m.topic, m.event,
                            m.payload.is_object() ? m.payload : Json::object()});
  return frame.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<Message> Decode(std::string_view text) {
  // Copying or converting a document recurses once per level: a frame nested thousands
  // deep would overflow the stack in whichever reader touched it first.
  if (NestingDepth(text, kMaxNesting) > kMaxNesting) return std::nullopt;
  Json frame = Json::parse(text.begin(), text.end(), nullptr, false);
  if (frame.is_discarded() || !frame.is_array() || frame.size() != 5) return std::nullopt;
  Message m;
  if (!ReadRef(frame[0], m.joinRef) || !ReadRef(frame[1], m.ref)) return std::nullopt;
  if (!frame[2].is_string() || !frame[3].is_string()) return std::nullopt;
  m.topic = frame[2].get<std::string>();
  m.event = frame[3].get<std::string>();
  if (frame[4].is_null()) m.payload = Json::object();
  else if (frame[4].is_object()) m.payload = std::move(frame[4]);
  else return std::nullopt;
  return m;
}

}  // namespace phoenix
