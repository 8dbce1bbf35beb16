/*
 * Sends one event to the server and routes its reply to handlers chosen by status. Sending takes a
 * reference from the socket, binds the matching reply event on the channel and starts a timer. A
 * server reply and an expired timer both arrive through that binding, which stores the payload and
 * runs the matching hooks. The channel is held weakly, so once it is gone a push does nothing.
 */
#include "net/phoenix/Push.h"

#include <utility>

#include "net/phoenix/Channel.h"
#include "net/phoenix/Socket.h"

namespace phoenix {

Push::Push(const std::shared_ptr<Channel>& channel, std::string event, Json payload,
           std::chrono::milliseconds timeout)
    : channel_(channel),
      event_(std::move(event)),
      payload_(payload.is_object() ? std::move(payload) : Json::object()),
      timeout_(timeout) {}

Push::~Push() { CancelTimeout(); }

Push& Push::Receive(const std::string& status, Handler handler) {
  // A late registration is served from the stored reply, and the handler is still added below for
  // a reply after a resend.
  if (HasReceived(status)) {
    const Json& reply = *received_;
    handler(reply.contains("response") ? reply["response"] : Json::object());
  }
  hooks_.push_back({status, std::move(handler)});
  return *this;
}

void Push::Send() {
  // A push that timed out stays silent until Reset clears the stored status.
  if (HasReceived("timeout")) return;
  auto channel = channel_.lock();
  if (!channel) return;
  auto socket = channel->GetSocket();
  if (!socket) return;
  // A held push keeps the reference and timer it got when it was made.
  if (!ref_) StartTimeout();
  sent_ = true;
  socket->Push(Message{channel->JoinRef(), ref_, channel->Topic(), event_, payload_});
}

void Push::Resend(std::chrono::milliseconds timeout) {
  timeout_ = timeout;
  // Must come before Send: it clears the old reference, so a new one is made, and a stored
  // timeout, which would block sending.
  Reset();
  Send();
}

void Push::StartTimeout() {
  if (timer_) CancelTimeout();
  auto channel = channel_.lock();
  if (!channel) return;
  auto socket = channel->GetSocket();
  if (!socket) return;
  ref_ = socket->MakeRef();
  refEvent_ = Channel::ReplyEventName(*ref_);
  // The binding keeps this push alive until its reply or its timeout.
  refBinding_ = channel->On(*refEvent_, [self = shared_from_this()](const Json& payload, const auto&) {
    // Unbinding first makes this one-shot: a second reply with the same reference finds no
    // handler.
    self->CancelRefEvent();
    self->CancelTimeout();
    self->received_ = payload;
    self->MatchReceive(payload);
  });
  if (DelayedExecutor* executor = socket->Executor()) {
    std::weak_ptr<Push> weak = weak_from_this();
    timer_ = executor->Execute(
        [weak] {
          if (auto self = weak.lock()) {
            // Dropped before triggering, so that the binding's CancelTimeout does not cancel the
            // task that is running.
            self->timer_.reset();
            self->Trigger("timeout", Json::object());
          }
        },
        timeout_);
  }
}

void Push::CancelTimeout() {
  if (!timer_) return;
  // The member is emptied before Cancel, so a nested call finds no timer.
  auto timer = std::move(*timer_);
  timer_.reset();
  timer.Cancel();
}

void Push::Reset() {
  // Needs refEvent_ to unbind, so it runs before that is cleared.
  CancelRefEvent();
  CancelTimeout();
  ref_.reset();
  refEvent_.reset();
  received_.reset();
  sent_ = false;
}

bool Push::HasReceived(const std::string& status) const {
  if (!received_) return false;
  auto it = received_->find("status");
  return it != received_->end() && it->is_string() && it->get_ref<const std::string&>() == status;
}

void Push::Trigger(const std::string& status, const Json& response) {
  if (!refEvent_) return;
  if (auto channel = channel_.lock()) channel->Trigger(*refEvent_, Json{{"status", status}, {"response", response}});
}

void Push::MatchReceive(const Json& reply) {
  auto statusIt = reply.find("status");
  if (statusIt == reply.end() || !statusIt->is_string()) return;
  const std::string status = statusIt->get<std::string>();
  auto responseIt = reply.find("response");
  const Json response = responseIt != reply.end() && !responseIt->is_null() ? *responseIt : Json::object();
  auto self = shared_from_this();
  const auto hooks = hooks_;  // a handler may add more
  for (const Hook& hook : hooks)
    if (hook.status == status) hook.handler(response);
}

void Push::CancelRefEvent() {
  if (!refBinding_ || !refEvent_) return;
  const auto binding = *refBinding_;
  refBinding_.reset();
  if (auto channel = channel_.lock()) channel->Off(*refEvent_, binding);
}

}  // namespace phoenix
