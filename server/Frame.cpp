/*
 * Turns the text of one frame into a checked Frame and back, and builds the reply payloads.
 * DecodeFrame checks the elements from left to right and stops at the first bad one, so how much
 * of the frame is filled depends on how far it got. EncodeFrame writes the same five elements,
 * pasting in the payload's text when it was encoded beforehand.
 */
#include "server/Frame.h"

namespace server {

namespace {
bool ValidRef(const Json& ref) {
  // A number such as 1.5, or a boolean, is refused; the length limit applies to strings only.
  if (ref.is_null() || ref.is_number_integer()) return true;
  return ref.is_string() && ref.get_ref<const std::string&>().size() <= kMaxRefLength;
}

bool ValidName(const Json& v, std::size_t max) {
  if (!v.is_string()) return false;
  const auto& s = v.get_ref<const std::string&>();
  return !s.empty() && s.size() <= max;
}
}  // namespace

DecodedFrame DecodeFrame(std::string_view text) {
  DecodedFrame out;
  Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) {
    out.error = FrameError::NotJson;
    return out;
  }
  if (!j.is_array() || j.size() != 5) {
    out.error = FrameError::NotArray;
    return out;
  }
  if (!ValidRef(j[0]) || !ValidRef(j[1])) {
    out.error = FrameError::BadRef;
    return out;
  }
  if (!ValidName(j[2], kMaxTopicLength)) {
    out.error = FrameError::BadTopic;
    return out;
  }
  // From here on the sender can be answered, so the references and topic are kept even if the
  // event or payload turns out bad. Any earlier error returns an empty frame.
  out.frame.joinRef = std::move(j[0]);
  out.frame.ref     = std::move(j[1]);
  out.frame.topic   = j[2].get<std::string>();
  out.answerable    = true;
  if (!ValidName(j[3], kMaxEventLength)) {
    out.error = FrameError::BadEvent;
    return out;
  }
  out.frame.event = j[3].get<std::string>();
  if (!j[4].is_object()) {
    out.error = FrameError::BadPayload;
    return out;
  }
  out.frame.payload = std::move(j[4]);
  return out;
}

std::string EncodeFrame(const Frame& frame) {
  if (frame.encodedPayload) {
    // For example [null,"3","t","e"] loses its last bracket and gains ,{}] to become five
    // elements. The payload is not parsed or checked here, so it must already be valid JSON.
    std::string head = Json::array({frame.joinRef, frame.ref, frame.topic, frame.event})
                           .dump(-1, ' ', false, Json::error_handler_t::replace);
    head.pop_back();  // the closing bracket, put back after the payload
    head.reserve(head.size() + frame.encodedPayload->size() + 2);
    return head.append(",").append(*frame.encodedPayload).append("]");
  }
  Json j = Json::array({frame.joinRef, frame.ref, frame.topic, frame.event, frame.payload});
  // Replace rather than throw: a stored name with a broken byte must not take the socket down.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

const char* FrameErrorName(FrameError error) {
  switch (error) {
    case FrameError::None: return "none";
    case FrameError::NotJson: return "not json";
    case FrameError::NotArray: return "not a five-element array";
    case FrameError::BadRef: return "bad reference";
    case FrameError::BadTopic: return "bad topic";
    case FrameError::BadEvent: return "bad event";
    case FrameError::BadPayload: return "malformed payload";
  }
  return "?";
}

Json OkReply(Json response) {
  return {{"status", "ok"}, {"response", std::move(response)}};
}

Json ErrorReply(int code, std::string reason, Json info) {
  Json response = {{"code", code}, {"reason", std::move(reason)}};
  // A null info leaves the member out instead of sending it as null.
  if (!info.is_null()) response["info"] = std::move(info);
  return {{"status", "error"}, {"response", std::move(response)}};
}

Json ReasonReply(std::string reason) {
  return {{"status", "error"}, {"response", {{"reason", std::move(reason)}}}};
}

}  // namespace server
