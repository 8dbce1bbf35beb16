// The socket the connection states open: the game server's endpoint with the user's token,
// ten-second replies, no heartbeat, the game's logger and timers on TaskRunner.
#pragma once

#include <memory>

#include "net/state/NetworkState.h"

namespace phoenix {
class TransportFactory;
}
class APIManager;

namespace NetworkState {

// Sockets over `transports` (the WebSocket transport in the game, fakes in tests).
Services::SocketFactory MakeSocketFactory(std::shared_ptr<phoenix::TransportFactory> transports);
// Guest registrations and verifications through the HTTP layer (`api` null: the
// application's APIManager).
Services::AuthFactory MakeAuthFactory(APIManager* api = nullptr);
// The user-visible text of a failed connection attempt, in the current language.
Services::FailureResolver MakeFailureResolver(const engine::Localization* localization);

}  // namespace NetworkState
