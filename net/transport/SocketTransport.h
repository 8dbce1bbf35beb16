// The Phoenix socket's transport over our WebSocket client.
#pragma once

#include <chrono>
#include <memory>

#include "net/phoenix/Transport.h"
#include "net/transport/WebSocketClient.h"

// Owns the Phoenix side of one connection. The callbacks built by the factory point at this
// object, so it must stay at one address while they are attached.
class SocketTransportAdapter final : public phoenix::Transport {
 public:
  SocketTransportAdapter() = default;
  ~SocketTransportAdapter() override;

  phoenix::TransportState State() const override;
  void Connect() override;
  void Send(const std::string& text) override;
  void Close(std::optional<int> code = std::nullopt, const std::string& reason = {}) override;

  // Shared, because the client's pending steps hold it as well and may outlast the adapter.
  std::shared_ptr<WebSocketClient> ws;
};

class SocketTransportFactory final : public phoenix::TransportFactory {
 public:
  static constexpr std::chrono::milliseconds kConnectTimeout{8000};

  std::unique_ptr<phoenix::Transport> Build(phoenix::ConnectionRequest request) override;
};
