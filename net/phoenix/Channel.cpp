/*
 * Runs the life of one topic: join, traffic, leave or failure. Init binds the internal handlers
 * that move state_, and those handlers, server events and replies are all dispatched through
 * Trigger. Pushes made before the join succeeds wait in pushBuffer_ and go out in order once it
 * does. The socket is held weakly, so each use must first lock it and cope with its absence.
 */
#include "net/phoenix/Channel.h"

#include <algorithm>
#include <utility>

#include "net/phoenix/Push.h"
#include "net/phoenix/Socket.h"

namespace phoenix {

Channel::Channel(const std::shared_ptr<Socket>& socket, std::string topic, Json params)
    : socket_(socket), topic_(std::move(topic)), timeout_(socket ? socket->Timeout() : kDefaultTimeout) {
  // Anything but an object is replaced by {}, so the join payload is an object in every case.
  pendingParams_ = params.is_object() ? std::move(params) : Json::object();
}

// Two steps, because shared_from_this works only once a shared_ptr owns the channel, which is not
// yet so inside the constructor.
std::shared_ptr<Channel> Channel::Make(const std::shared_ptr<Socket>& socket, std::string topic, Json params) {
  auto channel = std::shared_ptr<Channel>(new Channel(socket, std::move(topic), std::move(params)));
  channel->Init();
  return channel;
}

void Channel::Init() {
  // The channel owns the join push and the bindings that store these callbacks; capturing a strong
  // pointer would form a cycle and keep the channel alive for good.
  std::weak_ptr<Channel> weak = weak_from_this();
  joinPush_ = std::make_shared<Push>(shared_from_this(), kJoinEvent, std::move(pendingParams_), timeout_);
  joinPush_->Receive("ok", [weak](const Json&) {
    auto self = weak.lock();
    if (!self) return;
    self->state_ = State::Joined;
    // Taken into a local first, so a push queued while these are being sent cannot change the
    // vector under the loop.
    auto held = std::move(self->pushBuffer_);
    self->pushBuffer_.clear();
    for (auto& push : held) push->Send();
  });
  joinPush_->Receive("error", [weak](const Json&) {
    if (auto self = weak.lock()) self->state_ = State::Errored;
  });
  joinPush_->Receive("timeout", [weak](const Json&) {
    auto self = weak.lock();
    if (!self) return;
    auto socket = self->GetSocket();
    if (socket) socket->Log(PhoenixLogLevel::Debug, "channel", "timeout " + self->topic_);
    // The server may still be joining us: tell it we gave up. A closed socket has no
    // server-side channel to leave.
    if (socket && socket->IsConnected()) {
      auto leave = std::make_shared<Push>(self, kLeaveEvent, Json::object(), self->timeout_);
      leave->Send();
    }
    self->state_ = State::Errored;
    self->joinPush_->Reset();
  });
  On(kCloseEvent, [weak](const Json&, const auto&) {
    auto self = weak.lock();
    if (!self) return;
    auto socket = self->GetSocket();
    if (socket) socket->Log(PhoenixLogLevel::Debug, "channel", "close " + self->topic_);
    self->state_ = State::Closed;
    if (socket) socket->Remove(*self);
  });
  On(kErrorEvent, [weak](const Json&, const auto&) {
    auto self = weak.lock();
    if (!self) return;
    if (auto socket = self->GetSocket()) socket->Log(PhoenixLogLevel::Debug, "channel", "error " + self->topic_);
    // Must come before the state is overwritten, since only an error during the join resets the
    // join push.
    if (self->state_ == State::Joining) self->joinPush_->Reset();
    self->state_ = State::Errored;
  });
  // Turns the general reply into an event of its own for each reference: ref "7" becomes
  // "chan_reply_7". A reply without a reference is ignored.
  On(kReplyEvent, [weak](const Json& payload, const std::optional<std::string>& ref) {
    auto self = weak.lock();
    if (self && ref) self->Trigger(ReplyEventName(*ref), payload);
  });
}

Channel::~Channel() = default;

bool Channel::CanPush() const {
  auto socket = socket_.lock();
  return socket && socket->IsConnected() && state_ == State::Joined;
}

std::optional<std::string> Channel::JoinRef() const { return joinPush_ ? joinPush_->Ref() : std::nullopt; }

std::shared_ptr<Push> Channel::Join(std::optional<std::chrono::milliseconds> timeout) {
  if (joinedOnce_) {
    if (auto socket = GetSocket())
      socket->Log(PhoenixLogLevel::Error, "channel",
                  "tried to join multiple times; make a new channel for " + topic_ + " instead");
    return joinPush_;
  }
  joinedOnce_ = true;
  Rejoin(timeout.value_or(timeout_));
  return joinPush_;
}

void Channel::Rejoin(std::chrono::milliseconds timeout) {
  // A channel on its way out must not be joined again.
  if (state_ == State::Leaving) return;
  if (auto socket = GetSocket()) socket->LeaveOpenTopic(topic_);
  state_ = State::Joining;
  joinPush_->Resend(timeout);
}

std::shared_ptr<Push> Channel::Leave(std::optional<std::chrono::milliseconds> timeout) {
  auto self = shared_from_this();
  // Otherwise the join's timeout handler could fire during the leave and replace Leaving with
  // Errored.
  joinPush_->CancelTimeout();
  state_ = State::Leaving;
  auto leave = std::make_shared<Push>(self, kLeaveEvent, Json::object(), timeout.value_or(timeout_));
  std::weak_ptr<Channel> weak = self;
  // Raising the close event locally runs the same handler as a close from the server, which sets
  // Closed and removes the channel from the socket. A leave that times out closes the channel too.
  auto onClose = [weak](const Json&) {
    auto channel = weak.lock();
    if (!channel) return;
    if (auto socket = channel->GetSocket()) socket->Log(PhoenixLogLevel::Debug, "channel", "leave " + channel->topic_);
    channel->Trigger(kCloseEvent, Json{{"reason", "leave"}});
  };
  leave->Receive("ok", onClose).Receive("timeout", onClose);
  auto socket = GetSocket();
  if (socket && socket->IsConnected()) {
    leave->Send();
  } else if (socket) {
    // Nothing to leave on the server: complete as if it had acknowledged.
    leave->StartTimeout();
    leave->Trigger("ok", Json::object());
  } else {
    // With the socket gone the push is not used at all; the close handler still runs.
    onClose(Json::object());
  }
  return leave;
}

std::shared_ptr<Push> Channel::PushEvent(const std::string& event, Json payload,
                                         std::optional<std::chrono::milliseconds> timeout) {
  auto push = std::make_shared<Push>(shared_from_this(), event, std::move(payload), timeout.value_or(timeout_));
  if (CanPush()) {
    push->Send();
  } else {
    // Started while the push is still held, so time spent waiting for the join counts: with a 10 s
    // limit and a join taking 4 s, 6 s remain for the reply.
    push->StartTimeout();
    pushBuffer_.push_back(push);
  }
  return push;
}

Channel::Binding Channel::On(const std::string& event, Callback callback) {
  const Binding id = ++nextBinding_;
  bindings_.push_back({event, id, std::make_shared<Callback>(std::move(callback))});
  return id;
}

// Called without a binding for an event such as "phx_reply", this also removes the handler Init
// installed.
void Channel::Off(const std::string& event, std::optional<Binding> binding) {
  std::erase_if(bindings_, [&](const Bound& b) { return b.event == event && (!binding || b.id == *binding); });
}

bool Channel::IsMember(const Message& message) const {
  if (message.topic != topic_) return false;
  // After a rejoin with reference "5", a late frame marked "3" is dropped; a frame without a join
  // reference is accepted on its topic alone.
  if (message.joinRef && message.joinRef != JoinRef()) {
    if (auto socket = GetSocket())
      socket->Log(PhoenixLogLevel::Debug, "channel",
                  "dropping outdated message " + message.topic + " " + message.event + " (join " + *message.joinRef + ")");
    return false;
  }
  return true;
}

void Channel::Trigger(const std::string& event, const Json& payload, const std::optional<std::string>& ref) {
  // Keeps the channel alive through the loop, as a callback may release its last other owner, for
  // example by removing it from the socket.
  auto self = shared_from_this();
  // Callbacks may call On or Off, which change bindings_, so the matches are collected first. One
  // removed during the loop still runs this time; one added waits for the next event.
  std::vector<std::shared_ptr<Callback>> matching;
  for (const Bound& b : bindings_)
    if (b.event == event) matching.push_back(b.callback);
  for (const auto& callback : matching) (*callback)(payload, ref);
}

}  // namespace phoenix
