// A WebSocket client on the network loop (IoLoop): wss with certificate and host-name
// verification and SNI; plain ws only to loopback addresses. One write in flight, the
// rest queued. Callbacks arrive from IoLoop::Poll() (never inside a call of this class)
// and stop for good after Detach().
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/phoenix/Transport.h"

class WebSocketClient {
 public:
  enum class State { Idle, Connecting, Open, Closing, Closed };

  struct Callbacks {
    std::function<void()> onOpen;
    std::function<void(int code, const std::string& reason)> onClose;  // the server closed
    std::function<void(const phoenix::TransportError& error)> onError;  // failed or lost
    std::function<void(const std::string& text)> onMessage;
  };

  // A URL that cannot be opened fails on Connect() through onError.
  static std::shared_ptr<WebSocketClient> Make(const std::string& url, Callbacks callbacks);
  virtual ~WebSocketClient() = default;

  // Covers name lookup, TCP, TLS and the upgrade.
  virtual void SetConnectTimeout(std::chrono::milliseconds timeout) = 0;
  virtual std::chrono::milliseconds ConnectTimeout() const = 0;
  virtual State GetState() const = 0;
  virtual void Connect() = 0;
  virtual void Send(const std::string& text) = 0;
  // Without a code: 1000 (normal). Before the connection is open: abandons the attempt.
  virtual void Close(std::optional<int> code = std::nullopt, const std::string& reason = {}) = 0;
  virtual void Detach() = 0;
};
