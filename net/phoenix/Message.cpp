#include "net/phoenix/Message.h"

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

}  // namespace

std::string Encode(const Message& m) {
  Json frame = Json::array({Ref(m.joinRef), Ref(m.ref), m.topic, m.event,
                            m.payload.is_object() ? m.payload : Json::object()});
  return frame.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<Message> Decode(std::string_view text) {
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
