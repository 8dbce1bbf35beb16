// Our Phoenix Channels client: one socket multiplexes the channels of many topics over a
// single transport. No heartbeat, no automatic reconnection and no automatic rejoin: the
// game decides every reconnect and rejoin itself. Main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/log/ClientLoggers.h"
#include "net/phoenix/DelayedExecutor.h"
#include "net/phoenix/Message.h"
#include "net/phoenix/Transport.h"

namespace phoenix {

class Channel;

inline constexpr const char* kProtocolVersion = "2.0.0";
inline constexpr std::chrono::milliseconds kDefaultTimeout{10000};

class Socket : public std::enable_shared_from_this<Socket> {
 public:
  struct Options {
    std::string endpoint;                                     // "/websocket" is appended
    std::vector<std::pair<std::string, std::string>> params;  // "vsn" is added last
    std::chrono::milliseconds timeout = kDefaultTimeout;      // every join, leave and push
    PhoenixClientLogger* logger = nullptr;                    // null: no client lines
    std::shared_ptr<DelayedExecutor> delayedExecutor;
    std::shared_ptr<TransportFactory> transportFactory;
  };

  using Token = std::uint64_t;
  using OpenCallback = std::function<void()>;
  using ErrorCallback = std::function<void(const TransportError&)>;
  using CloseCallback = std::function<void(int code, const std::string& reason)>;
  using MessageCallback = std::function<void(const Message&)>;

  static std::shared_ptr<Socket> Make(Options options);
  ~Socket();
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  // endpoint + "/websocket?" + key=value pairs joined by "&", values percent-encoded.
  std::string EndpointURL() const;
  // Opens the transport; nothing when one is already open or opening.
  void Connect();
  // Drops the transport without notifications to channels or listeners.
  void Disconnect(std::optional<int> code = std::nullopt, const std::string& reason = {});
  bool IsConnected() const;
  TransportState ConnectionState() const;
  // The most recent transport failure, kept until the next Connect().
  const std::optional<TransportError>& LastError() const { return lastError_; }

  // A channel of `topic` with its join payload; the socket keeps it until it closes.
  std::shared_ptr<Channel> MakeChannel(const std::string& topic, Json params = Json::object());
  const std::vector<std::shared_ptr<Channel>>& Channels() const { return channels_; }

  Token OnOpen(OpenCallback callback);
  Token OnError(ErrorCallback callback);
  Token OnClose(CloseCallback callback);
  Token OnMessage(MessageCallback callback);
  void Off(Token token);

  // For channels and pushes.
  std::string MakeRef();
  void Push(Message message);
  void Remove(const Channel& channel);
  void LeaveOpenTopic(const std::string& topic);
  void Log(PhoenixLogLevel level, const std::string& source, const std::string& message) const;
  DelayedExecutor* Executor() const { return options_.delayedExecutor.get(); }
  std::chrono::milliseconds Timeout() const { return options_.timeout; }

 private:
  explicit Socket(Options options);
  void OnConnOpen(Transport& from);
  void OnConnClose(Transport& from, int code, const std::string& reason);
  void OnConnError(Transport& from, const TransportError& error);
  void OnConnMessage(Transport& from, const std::string& text);
  void TriggerChanError();

  template <class F>
  struct Listener {
    Token token;
    F callback;
  };
  template <class F>
  static std::vector<F> Snapshot(const std::vector<Listener<F>>& list);

  Options options_;
  std::unique_ptr<Transport> conn_;
  std::optional<TransportError> lastError_;
  std::vector<std::shared_ptr<Channel>> channels_;
  std::vector<std::string> sendBuffer_;
  std::uint64_t ref_ = 0;
  Token nextToken_ = 0;
  std::vector<Listener<OpenCallback>> open_;
  std::vector<Listener<ErrorCallback>> error_;
  std::vector<Listener<CloseCallback>> close_;
  std::vector<Listener<MessageCallback>> message_;
};

}  // namespace phoenix
