#pragma once
// Phoenix Channels v2 frames: [join_ref, ref, topic, event, payload] as a JSON text.
#include "server/Json.h"

#include <memory>
#include <string>
#include <string_view>

namespace server {

struct Frame {
  Json joinRef;  // null, a string or an integer, echoed as received
  Json ref;
  std::string    topic;
  std::string    event;
  Json payload = Json::object();
  // A payload encoded once for many sockets; when set it stands in for `payload`.
  std::shared_ptr<const std::string> encodedPayload;
};

enum class FrameError {
  None,
  NotJson,      // not parseable (including ill-formed UTF-8)
  NotArray,     // not a JSON array of exactly five elements
  BadRef,       // a reference that is not null, a short string or an integer
  BadTopic,     // topic missing, empty or too long
  BadEvent,     // event missing, empty or too long
  BadPayload,   // payload is not an object
};

struct DecodedFrame {
  FrameError error = FrameError::None;
  Frame      frame;
  // True when topic and references were readable, so the sender can be told what failed.
  bool       answerable = false;
};

constexpr std::size_t kMaxRefLength   = 32;
constexpr std::size_t kMaxTopicLength = 200;
constexpr std::size_t kMaxEventLength = 64;

DecodedFrame DecodeFrame(std::string_view text);
std::string  EncodeFrame(const Frame& frame);
const char*  FrameErrorName(FrameError error);

// Reply payloads in the shape the client reads: {"status", "response"}.
Json OkReply(Json response = Json::object());
Json ErrorReply(int code, std::string reason, Json info = nullptr);
// A reply to a frame that did not reach a channel (no "code": the client reads that as 0).
Json ReasonReply(std::string reason);

}  // namespace server
