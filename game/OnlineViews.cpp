/*
 * Connects the online and spectator views to the running application through four callable
 * lookups. Each lookup is made when it is called, so a view finds the socket, chat or language of
 * that moment rather than the one present when it was created.
 */
#include "game/OnlineViews.h"

#include <chrono>
#include <utility>

#include "app/AppManager.h"
#include "engine/i18n/Localization.h"
#include "game/ChatManager.h"
#include "game/RemoteGameView.h"
#include "game/SpectatorGameView.h"
#include "net/state/NetworkManager.h"
#include "net/state/NetworkState.h"

OnlineViewServices OnlineViewServices::FromApp() {
  OnlineViewServices services;
  services.socket = []() -> std::shared_ptr<phoenix::Socket> {
    AppManager* app = AppManager::Published();
    // The application, its network manager and the Online state can each be absent; all three
    // cases give a null socket.
    if (!app || !app->network) return nullptr;
    NetworkState::Online* online = app->network->online();
    return online ? online->socket : nullptr;
  };
  services.chat = []() -> ChatManager* {
    AppManager* app = AppManager::Published();
    return app && app->game ? &app->game->chat : nullptr;
  };
  services.localize = [](std::string_view term) {
    engine::Localization* localization = engine::Localization::Current();
    // Without a localization, the term itself is shown.
    return localization ? localization->Get(term) : std::string(term);
  };
  services.now = [] {
    return QXNetwork::DateTime{std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now())};
  };
  return services;
}

GameManager::ViewFactory OnlineViewFactory(OnlineViewServices services) {
  // The lambda keeps its own services and copies them into each view, so one factory can serve
  // many games.
  return [services = std::move(services)](const GameContext& context, GameEventQueue& queue) -> std::unique_ptr<GameView> {
    return std::make_unique<RemoteGameView>(context, queue, services);
  };
}

GameManager::ViewFactory SpectatorViewFactory(OnlineViewServices services) {
  return [services = std::move(services)](const GameContext& context, GameEventQueue& queue) -> std::unique_ptr<GameView> {
    return std::make_unique<SpectatorGameView>(context, queue, services);
  };
}
