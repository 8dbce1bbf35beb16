/*
 * Ties callbacks of a shared Phoenix channel to the lifetime of this object. Each callback holds a
 * weak pointer to alive_ and does nothing once that has expired, so a late event or reply cannot
 * reach a destroyed object. The pointer is only a sign of life and does not keep the object in
 * being, so callbacks and destruction must not run at the same time on different threads.
 */
#include "net/channel/QXChannel.h"

#include <utility>

#include "app/G.h"
#include "app/log/Logger.h"
#include "rules/Assert.h"

QXChannel::QXChannel(const std::shared_ptr<phoenix::Socket>& socket, const std::string& topic, Json params,
                     Delegate* delegate)
    : channel(socket->MakeChannel(topic, std::move(params))), delegate(delegate) {
  std::weak_ptr<bool> alive = alive_;
  // Reads the member through this->, not the parameter of the same name, so a delegate set later
  // receives the event.
  errorBinding_ = channel->On(phoenix::kErrorEvent, [this, alive](const Json&, const auto&) {
    if (alive.lock() && this->delegate) this->delegate->OnError(*this);
  });
  closeBinding_ = channel->On(phoenix::kCloseEvent, [this, alive](const Json&, const auto&) {
    if (alive.lock() && this->delegate) this->delegate->OnClose(*this);
  });
}

// Only event bindings are removed here. Reply handlers of pushes still under way stay registered
// and fall silent when alive_ goes with the other members.
QXChannel::~QXChannel() {
  // The Phoenix channel may outlive us (the socket keeps it until it closes).
  channel->Off(phoenix::kErrorEvent, errorBinding_);
  channel->Off(phoenix::kCloseEvent, closeBinding_);
  for (const auto& [event, binding] : subscriptions_) channel->Off(event, binding);
}

bool QXChannel::IsJoined() const { return channel->CanPush(); }

void QXChannel::Join() {
  G::Log().Debug("join channel " + channel->Topic());
  std::weak_ptr<bool> alive = alive_;
  // Errors and timeouts both pass through the virtual OnJoinError, where a derived class can step
  // in; a successful join goes straight to the delegate.
  channel->Join()
      ->Receive("ok",
                [this, alive](const Json& response) {
                  if (alive.lock() && delegate) delegate->OnJoin(*this, response);
                })
      .Receive("error",
               [this, alive](const Json& response) {
                 if (alive.lock()) OnJoinError(ChannelErrorFromReply(response));
               })
      .Receive("timeout", [this, alive](const Json&) {
        if (alive.lock()) OnJoinError(ChannelError::Timeout);
      });
}

void QXChannel::OnJoinError(const ChannelError& error) {
  G::Log().Info("channel error: " + CodeName(error.code) + " - " + error.reason.value_or("no reason?"));
  if (delegate) delegate->OnJoinError(*this, error);
}

void QXChannel::Leave() {
  // Unbound before leaving, because leaving a Phoenix channel raises its close event, which would
  // otherwise be reported to the delegate as a lost connection.
  channel->Off(phoenix::kCloseEvent, closeBinding_);
  channel->Off(phoenix::kErrorEvent, errorBinding_);
  channel->Leave();
}

void QXChannel::Subscribe(const std::string& event, std::function<void(const Json& payload)> handler) {
  VESK_ASSERT(!event.empty() && handler, "a subscription names its event and has a handler");
  std::weak_ptr<bool> alive = alive_;
  auto binding = channel->On(event, [alive, handler = std::move(handler)](const Json& payload, const auto&) {
    if (alive.lock()) handler(payload);
  });
  subscriptions_.emplace_back(event, binding);
}

QXChannel::Reply QXChannel::Push(const std::string& event, Json payload) {
  VESK_ASSERT(!event.empty(), "a push names its event");
  return Reply(channel->PushEvent(event, std::move(payload)), alive_);
}

// The handler is called without a check for emptiness, so callers with an optional callback must
// test it themselves. The same holds for Error and Timeout.
QXChannel::Reply& QXChannel::Reply::Ok(std::function<void(const Json& response)> handler) {
  push_->Receive("ok", [alive = alive_, handler = std::move(handler)](const Json& response) {
    if (alive.lock()) handler(response);
  });
  return *this;
}

QXChannel::Reply& QXChannel::Reply::Error(std::function<void(const ChannelError& error)> handler) {
  push_->Receive("error", [alive = alive_, handler = std::move(handler)](const Json& response) {
    if (alive.lock()) handler(ChannelErrorFromReply(response));
  });
  return *this;
}

QXChannel::Reply& QXChannel::Reply::Timeout(std::function<void()> handler) {
  push_->Receive("timeout", [alive = alive_, handler = std::move(handler)](const Json&) {
    if (alive.lock()) handler();
  });
  return *this;
}
