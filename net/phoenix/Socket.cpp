/*
 * Carries the frames of many channels over one transport at a time. Outgoing messages are encoded
 * and sent, or buffered until the transport opens. Incoming frames are decoded, offered to the
 * channels that accept them and then passed to the message listeners. Transport callbacks are
 * ignored unless they come from the current connection, so replacing or dropping it silences the
 * old one. Channels and callbacks are copied before being called, because they may change those
 * lists.
 */
#include "net/phoenix/Socket.h"

#include <algorithm>
#include <utility>

#include "net/phoenix/Channel.h"
#include "net/transport/Url.h"

namespace phoenix {

namespace {

// Log text without the payload: topic "room:1", event "msg" and ref "7" give "room:1 msg (7)".
std::string Describe(const Message& m) {
  std::string text = m.topic + " " + m.event;
  if (m.ref) text += " (" + *m.ref + ")";
  return text;
}

}  // namespace

// The constructor is private, so make_shared cannot reach it; shared ownership is required by
// weak_from_this and shared_from_this.
std::shared_ptr<Socket> Socket::Make(Options options) {
  return std::shared_ptr<Socket>(new Socket(std::move(options)));
}

Socket::Socket(Options options) : options_(std::move(options)) {}

Socket::~Socket() {
  if (conn_) {
    auto conn = std::move(conn_);
    conn->Close();
  }
}

// Each parameter ends with "&" because vsn always follows: the pair a, 1 gives
// "/websocket?a=1&vsn=2.0.0".
std::string Socket::EndpointURL() const {
  std::string url = options_.endpoint + "/websocket?";
  for (const auto& [key, value] : options_.params) url += PercentEncode(key) + "=" + PercentEncode(value) + "&";
  url += std::string("vsn=") + kProtocolVersion;
  return url;
}

void Socket::Connect() {
  // A transport that is still closing also counts as in use, so the call is ignored until it
  // reports Closed.
  if (conn_ && conn_->State() != TransportState::Closed) return;
  conn_.reset();
  lastError_.reset();
  if (!options_.transportFactory) {
    Log(PhoenixLogLevel::Error, "transport", "no transport factory");
    return;
  }
  // The socket owns the transport, so strong captures in its callbacks would form a cycle and
  // neither would be freed.
  std::weak_ptr<Socket> weak = weak_from_this();
  ConnectionRequest request;
  request.url = EndpointURL();
  request.onOpen = [weak](Transport& from) {
    if (auto self = weak.lock()) self->OnConnOpen(from);
  };
  request.onClose = [weak](Transport& from, int code, const std::string& reason) {
    if (auto self = weak.lock()) self->OnConnClose(from, code, reason);
  };
  request.onError = [weak](Transport& from, const TransportError& error) {
    if (auto self = weak.lock()) self->OnConnError(from, error);
  };
  request.onMessage = [weak](Transport& from, const std::string& text) {
    if (auto self = weak.lock()) self->OnConnMessage(from, text);
  };
  // The query holds the connection parameters, so it is left out of the log.
  Log(PhoenixLogLevel::Debug, "transport", "connecting to " + WithoutQuery(request.url));
  conn_ = options_.transportFactory->Build(std::move(request));
  if (conn_) conn_->Connect();
}

void Socket::Disconnect(std::optional<int> code, const std::string& reason) {
  if (!conn_) return;
  // Emptying conn_ first makes the transport a stranger to the callback checks. Frames in
  // sendBuffer_ stay and go out after the next open.
  auto conn = std::move(conn_);
  conn->Close(code, reason);
}

bool Socket::IsConnected() const { return conn_ && conn_->State() == TransportState::Open; }

TransportState Socket::ConnectionState() const { return conn_ ? conn_->State() : TransportState::Closed; }

std::shared_ptr<Channel> Socket::MakeChannel(const std::string& topic, Json params) {
  auto channel = Channel::Make(shared_from_this(), topic, std::move(params));
  channels_.push_back(channel);
  return channel;
}

// The four listener lists share one counter, so a token is unique across them and Off needs no
// list name. Tokens start at 1.
Socket::Token Socket::OnOpen(OpenCallback callback) {
  open_.push_back({++nextToken_, std::move(callback)});
  return nextToken_;
}
Socket::Token Socket::OnError(ErrorCallback callback) {
  error_.push_back({++nextToken_, std::move(callback)});
  return nextToken_;
}
Socket::Token Socket::OnClose(CloseCallback callback) {
  close_.push_back({++nextToken_, std::move(callback)});
  return nextToken_;
}
Socket::Token Socket::OnMessage(MessageCallback callback) {
  message_.push_back({++nextToken_, std::move(callback)});
  return nextToken_;
}

void Socket::Off(Token token) {
  auto drop = [token](auto& list) { std::erase_if(list, [token](const auto& l) { return l.token == token; }); };
  drop(open_);
  drop(error_);
  drop(close_);
  drop(message_);
}

// Copies the callbacks, so one may add or drop listeners during a round. A listener dropped midway
// is still called in that round.
template <class F>
std::vector<F> Socket::Snapshot(const std::vector<Listener<F>>& list) {
  std::vector<F> out;
  out.reserve(list.size());
  for (const auto& l : list) out.push_back(l.callback);
  return out;
}

// The counter runs across channels and is not reset on reconnect, so a late reply cannot match a
// newer push.
std::string Socket::MakeRef() { return std::to_string(++ref_); }

void Socket::Push(Message message) {
  Log(PhoenixLogLevel::Debug, "push", Describe(message));
  std::string text = Encode(message);
  // The text is encoded now, so a buffered frame keeps the join reference it had when it was
  // pushed.
  if (IsConnected()) conn_->Send(text);
  else sendBuffer_.push_back(std::move(text));
}

void Socket::Remove(const Channel& channel) {
  std::erase_if(channels_, [&](const std::shared_ptr<Channel>& c) { return c.get() == &channel; });
}

void Socket::LeaveOpenTopic(const std::string& topic) {
  auto it = std::find_if(channels_.begin(), channels_.end(), [&](const std::shared_ptr<Channel>& c) {
    return c->Topic() == topic &&
           (c->GetState() == Channel::State::Joined || c->GetState() == Channel::State::Joining);
  });
  if (it == channels_.end()) return;
  // A strong copy keeps the channel alive if leaving removes it from channels_.
  auto duplicate = *it;
  Log(PhoenixLogLevel::Info, "transport", "leaving duplicate topic " + topic);
  duplicate->Leave();
}

void Socket::Log(PhoenixLogLevel level, const std::string& source, const std::string& message) const {
  if (options_.logger) options_.logger->Log(level, source, message);
}

void Socket::OnConnOpen(Transport& from) {
  if (&from != conn_.get()) return;
  // Keeps the socket alive while callbacks run, as one may release the last outside reference.
  auto self = shared_from_this();
  Log(PhoenixLogLevel::Debug, "transport", "connected to " + WithoutQuery(EndpointURL()));
  // Held frames go out before the open listeners run, so anything those push follows them.
  auto held = std::move(sendBuffer_);
  sendBuffer_.clear();
  for (const std::string& text : held) {
    // If the connection drops during the loop, the rest are kept in order: of three frames with a
    // drop after the first, two wait for the next open.
    if (!IsConnected()) {
      sendBuffer_.push_back(text);
      continue;
    }
    conn_->Send(text);
  }
  for (auto& callback : Snapshot(open_)) callback();
}

void Socket::OnConnClose(Transport& from, int code, const std::string& reason) {
  if (&from != conn_.get()) return;
  auto self = shared_from_this();
  Log(PhoenixLogLevel::Debug, "transport", "close " + std::to_string(code) + (reason.empty() ? "" : " " + reason));
  // Channels learn of the loss before the close listeners, which therefore see the updated
  // channels. conn_ is kept until the next Connect or Disconnect.
  TriggerChanError();
  for (auto& callback : Snapshot(close_)) callback(code, reason);
}

void Socket::OnConnError(Transport& from, const TransportError& error) {
  if (&from != conn_.get()) return;
  auto self = shared_from_this();
  // Stored before anyone is told, so handlers can read LastError().
  lastError_ = error;
  Log(PhoenixLogLevel::Debug, "transport", "error " + error.message);
  TriggerChanError();
  for (auto& callback : Snapshot(error_)) callback(error);
}

void Socket::OnConnMessage(Transport& from, const std::string& text) {
  if (&from != conn_.get()) return;
  auto self = shared_from_this();
  auto message = Decode(text);
  if (!message) {
    Log(PhoenixLogLevel::Warn, "receive", "dropping a malformed frame");
    return;
  }
  Log(PhoenixLogLevel::Debug, "receive", Describe(*message));
  const auto channels = channels_;
  for (const auto& channel : channels)
    if (channel->IsMember(*message)) channel->Trigger(message->event, message->payload, message->ref);
  // Listeners get every decoded frame, even one that no channel accepted.
  for (auto& callback : Snapshot(message_)) callback(*message);
}

void Socket::TriggerChanError() {
  const auto channels = channels_;
  for (const auto& channel : channels) {
    const auto state = channel->GetState();
    // Channels already errored, leaving or closed are not told again.
    if (state == Channel::State::Errored || state == Channel::State::Leaving || state == Channel::State::Closed)
      continue;
    channel->Trigger(kErrorEvent, Json::object());
  }
}

}  // namespace phoenix
