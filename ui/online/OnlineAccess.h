// What the lobby screens share: the socket of the Online connection state, the network
// error path (back to the game-mode choice, then an error dialog), the insufficient-coins
// dialog and the hand-over to the game scene.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "net/records/Game.h"
#include "rules/zeplogic/zeplogic.h"

namespace phoenix {
class Socket;
}
class QXChannel;

struct OnlineAccess {
  using SocketSource = std::function<std::shared_ptr<phoenix::Socket>()>;
  // Enters the game scene with the online or spectate context of `game`; the scene sets it.
  using GameStarter = std::function<void(const QXNetwork::Game& game, eGameType type)>;

  // The Online state's socket; null in any other state.
  static std::shared_ptr<phoenix::Socket> Socket();
  // Replaces where the socket comes from (tests drive their own); empty: the network manager.
  static void SetSocketSource(SocketSource source);

  static void SetGameStarter(GameStarter starter);
  // False when nothing can start a game (no starter set).
  static bool StartGame(const QXNetwork::Game& game, eGameType type);

  // Back in MenuRight until the game-mode choice is on top, then the error dialog with the
  // text of `term`. Runs at the end of the frame, so a screen may report while it is being
  // shown or hidden without changing the stacks under the controller's feet.
  static void NetworkError(std::string_view term);
  // The insufficient-coins dialog; its video button plays a rewarded advert when one is ready.
  static void ShowInsufficientCoins();
  // An error dialog with the text of `term`, the screens staying as they are.
  static void ShowError(std::string_view term);

  // Leaves `channel` (no more delegate calls) and frees it at the end of the frame: the
  // call that led here may still be running inside it.
  template <class C>
  static void Retire(std::unique_ptr<C>& channel) {
    if (channel) Retire(std::unique_ptr<QXChannel>(channel.release()));
  }
  static void Retire(std::unique_ptr<QXChannel> channel);
};
