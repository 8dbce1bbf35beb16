#pragma once
// The network front: one port for HTTP and the Phoenix WebSocket, plain or TLS. Beast stays
// inside Server.cpp; everything it reaches is transport-free (HttpApi, PhoenixSocket).
#include "server/Services.h"

#include <boost/asio/io_context.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace server {

class Server {
 public:
  Server(boost::asio::io_context& ioc, std::shared_ptr<Services> services);
  ~Server();
  Server(const Server&)            = delete;
  Server& operator=(const Server&) = delete;

  // Binds and starts accepting; returns the bound port (useful with port 0). Throws on failure.
  std::uint16_t Start();
  // Stops accepting and closes every open connection.
  void          Stop();
  std::size_t   connections() const;

  static constexpr std::string_view kSocketPath = "/socket/websocket";

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace server
