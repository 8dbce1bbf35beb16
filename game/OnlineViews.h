// The game views for games with a remote side, as the game manager's view factories, and
// what those views need from the running application.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/GameManager.h"
#include "net/records/DateTime.h"

namespace phoenix {
class Socket;
}
class ChatManager;

struct OnlineViewServices {
  // The Online state's socket; null while the connection is not online.
  std::function<std::shared_ptr<phoenix::Socket>()> socket;
  // The running game's chat history; null when there is none.
  std::function<ChatManager*()> chat;
  // A localization term in the current language.
  std::function<std::string(std::string_view term)> localize;
  // The current UTC time of this device.
  std::function<QXNetwork::DateTime()> now;

  // Everything from the application object: its network manager's Online state, its game
  // manager's chat, the current localization and the system clock.
  static OnlineViewServices FromApp();
};

// RemoteGameView for Online games.
GameManager::ViewFactory OnlineViewFactory(OnlineViewServices services = OnlineViewServices::FromApp());
// SpectatorGameView for watched games.
GameManager::ViewFactory SpectatorViewFactory(OnlineViewServices services = OnlineViewServices::FromApp());
