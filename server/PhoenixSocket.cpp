/*
 * Turns one socket's text frames into joins, leaves and channel messages, and sends the answers
 * through send_. HandleText decodes a frame and Dispatch routes it by topic and event; channels
 * talk back through their outlet, which ends in PushFrom. While a frame is handled those pushes
 * wait in deferred_, so the reply reaches the client first. Drop is where a channel leaves
 * channels_, and it cuts the outlet's pointer to this socket before the channel is destroyed.
 */
#include "server/PhoenixSocket.h"

namespace server {

namespace {
const std::string kPhoenixTopic = "phoenix";
}

PhoenixSocket::PhoenixSocket(ChannelRegistry& registry, SocketIdentity who, SocketLimits limits, SendFn send)
    : registry_(registry), who_(who), limits_(limits), send_(std::move(send)) {}

PhoenixSocket::PhoenixSocket(ChannelRegistry& registry, SocketIdentity who, SocketLimits limits, PlainSendFn send)
    : PhoenixSocket(registry, who, limits, [send = std::move(send)](std::string text, Delivery) { send(std::move(text)); }) {}

PhoenixSocket::~PhoenixSocket() { HandleClosed(); }

void PhoenixSocket::HandleClosed() {
  // Cleared first: Reply and Emit do nothing without it, so the drops below cannot write to a
  // transport that is gone. The destructor may then repeat the call without effect.
  send_ = nullptr;
  while (!channels_.empty()) Drop(channels_.begin()->first, nullptr);
  deferred_.clear();
}

void PhoenixSocket::HandleText(std::string_view text) {
  DecodedFrame decoded = DecodeFrame(text);
  // While this is above zero PushFrom queues instead of sending; only the outermost call flushes.
  ++dispatching_;
  if (decoded.error == FrameError::None) {
    Dispatch(decoded.frame);
  } else if (decoded.answerable) {
    // Topic and reference are known, so the client's push gets an answer instead of a timeout.
    Reply(decoded.frame, ReasonReply(FrameErrorName(decoded.error)));
  }
  if (--dispatching_ == 0) {
    // Swapped into a local first, so a push arriving while these are sent cannot change the list
    // being walked.
    std::vector<std::pair<Frame, Delivery>> pending;
    pending.swap(deferred_);
    for (auto& [frame, delivery] : pending) {
      // A channel dropped during the same frame takes its waiting pushes with it.
      auto it = channels_.find(frame.topic);
      // The reference must match too: after a rejoin that replaced "1" by "4", pushes still
      // carrying "1" are discarded.
      if (it != channels_.end() && it->second.joinRef == frame.joinRef) Emit(std::move(frame), delivery);
    }
  }
}

void PhoenixSocket::Dispatch(Frame& frame) {
  if (frame.topic == kPhoenixTopic) {
    if (frame.event == "heartbeat")
      Reply(frame, OkReply());
    else
      Reply(frame, ReasonReply("unmatched topic"));
    return;
  }
  if (frame.event == "phx_join")
    Join(frame);
  else if (frame.event == "phx_leave")
    Leave(frame);
  else
    Deliver(frame);
}

void PhoenixSocket::Join(Frame& frame) {
  // A second join of a topic replaces the first, as the client expects after a lost reply.
  if (channels_.count(frame.topic)) Drop(frame.topic, "phx_close");
  // Without its own join reference the join's message reference serves, and Deliver compares later
  // frames with it.
  if (frame.joinRef.is_null()) frame.joinRef = frame.ref;

  // Checked after the replaced join is gone: with 16 topics joined, rejoining one of them counts
  // 15 and passes.
  if (channels_.size() >= limits_.maxChannels) {
    Reply(frame, ReasonReply("too many channels"));
    return;
  }
  const ChannelFactory* factory = registry_.Find(frame.topic);
  if (!factory) {
    Reply(frame, ReasonReply("unmatched topic"));
    return;
  }
  auto        outlet = std::make_shared<ChannelOutlet>(this, frame.topic, frame.joinRef);
  JoinOutcome outcome;
  try {
    outcome = (*factory)(JoinRequest{frame.topic, frame.payload, who_, outlet});
  } catch (const std::exception&) {
    // The outlet is shared, so a copy kept elsewhere could outlive this attempt; it must not keep
    // pointing here.
    outlet->socket_ = nullptr;
    Reply(frame, ReasonReply("join crashed"));
    return;
  }
  if (!outcome.channel) {
    outlet->socket_ = nullptr;
    Reply(frame, std::move(outcome.reply));
    return;
  }
  // Taken before the channel moves into the map, because AfterJoin runs only once the join is
  // recorded and answered.
  Channel* channel = outcome.channel.get();
  channels_[frame.topic] = Joined{frame.joinRef, outlet, std::move(outcome.channel)};
  registry_.CountMember(frame.topic, +1);
  Reply(frame, std::move(outcome.reply));
  try {
    channel->AfterJoin();
  } catch (const std::exception&) {
    // The join has already been answered, so the failure is reported as an event and not as a
    // second reply.
    Drop(frame.topic, "phx_error");
  }
}

void PhoenixSocket::Leave(Frame& frame) {
  auto it = channels_.find(frame.topic);
  if (it == channels_.end()) {
    // Leaving something never joined is already done.
    Reply(frame, OkReply());
    return;
  }
  Reply(frame, OkReply());
  Drop(frame.topic, "phx_close");
}

void PhoenixSocket::Deliver(Frame& frame) {
  // A frame without a join reference is accepted for whichever join is current.
  auto it = channels_.find(frame.topic);
  // A frame of an earlier join of this topic is stale: its channel is gone.
  if (it == channels_.end() || (!frame.joinRef.is_null() && frame.joinRef != it->second.joinRef)) {
    Reply(frame, ReasonReply("unmatched topic"));
    return;
  }
  Json reply;
  try {
    reply = it->second.channel->HandleIn(frame.event, frame.payload);
  } catch (const std::exception&) {
    Drop(frame.topic, "phx_error");
    return;
  }
  Reply(frame, std::move(reply));
}

void PhoenixSocket::Reply(const Frame& frame, Json reply) {
  // The reply itself goes out at once; only pushes made during the handler wait for it.
  if (!send_) return;
  Frame out{frame.joinRef, frame.ref, frame.topic, "phx_reply", std::move(reply), nullptr};
  send_(EncodeFrame(out), Delivery::Always);
}

void PhoenixSocket::Emit(Frame frame, Delivery delivery) {
  if (send_) send_(EncodeFrame(frame), delivery);
}

void PhoenixSocket::Drop(std::string topic, const char* event) {  // by value: callers pass map keys
  auto it = channels_.find(topic);
  if (it == channels_.end()) return;
  // Taken out of the map before anything else runs, so a nested Drop of the same topic finds
  // nothing to do.
  Joined joined = std::move(it->second);
  channels_.erase(it);
  registry_.CountMember(topic, -1);
  joined.outlet->socket_ = nullptr;
  if (event) Emit(Frame{joined.joinRef, joined.joinRef, topic, event, Json::object(), nullptr});
  joined.channel.reset();
}

void PhoenixSocket::PushFrom(const ChannelOutlet& outlet, const std::string& event, Json payload, Delivery delivery,
                             std::shared_ptr<const std::string> encoded) {
  Frame frame{outlet.joinRef_, nullptr, outlet.topic_, event, std::move(payload), std::move(encoded)};
  if (dispatching_ > 0)
    deferred_.emplace_back(std::move(frame), delivery);
  else
    Emit(std::move(frame), delivery);
}

}  // namespace server
