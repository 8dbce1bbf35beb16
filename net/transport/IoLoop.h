// The network event loop of the client. Everything network-related (WebSocket and HTTP
// requests) runs on one io_context that nobody runs on a thread of its own: the game
// polls it once per frame from the main thread, so every network callback arrives there.
#pragma once

#include <cstddef>

namespace boost::asio {
class io_context;
}

struct IoLoop {
  // Runs the handlers that are ready, without waiting; returns how many ran.
  static std::size_t Poll();
  // The loop's io_context (kept busy by a work guard, so polling never stops it).
  static boost::asio::io_context& Context();
};
