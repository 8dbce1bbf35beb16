// What the Phoenix socket needs from a WebSocket: connect, send text frames, close, and
// four notifications. The Beast implementation lives in net/transport; tests use fakes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/transport/NetException.h"

namespace phoenix {

enum class TransportState { Connecting, Open, Closing, Closed };

// A failed connection or a connection lost without a close handshake.
struct TransportError {
  std::string message;
  // The status of the opening HTTP request when the server refused the upgrade.
  std::optional<int> httpStatus;
  NetException exception;
};

class Transport;

// One connection attempt: where to, and whom to tell. Each callback receives the
// transport that raised it, so a socket can ignore a transport it has dropped.
struct ConnectionRequest {
  std::string url;
  std::function<void(Transport&)> onOpen;
  std::function<void(Transport&, int code, const std::string& reason)> onClose;
  std::function<void(Transport&, const TransportError& error)> onError;
  std::function<void(Transport&, const std::string& text)> onMessage;
};

class Transport {
 public:
  // Callbacks never run inside Connect, Send or Close, and never after the transport is
  // destroyed.
  virtual ~Transport() = default;
  virtual TransportState State() const = 0;
  virtual void Connect() = 0;
  virtual void Send(const std::string& text) = 0;
  // Without a code: the client's default close.
  virtual void Close(std::optional<int> code = std::nullopt, const std::string& reason = {}) = 0;
};

class TransportFactory {
 public:
  virtual ~TransportFactory() = default;
  // A transport for `request`, not yet connected.
  virtual std::unique_ptr<Transport> Build(ConnectionRequest request) = 0;
};

}  // namespace phoenix
