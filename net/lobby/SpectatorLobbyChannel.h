// "spectator:lobby": the live games that can be watched and their changes.
#pragma once

#include <memory>
#include <string>

#include "net/channel/QXChannel.h"
#include "net/records/Game.h"

class SpectatorLobbyChannel final : public QXChannel {
 public:
  class Delegate : public QXChannel::Delegate {
   public:
    virtual void OnGameList(const QXNetwork::GameList& gameList) = 0;
    virtual void OnGameAdded(const QXNetwork::Game& game) = 0;
    virtual void OnGameRemoved(const std::string& gameId) = 0;
  };

  // Joins at once.
  SpectatorLobbyChannel(const std::shared_ptr<phoenix::Socket>& socket, Delegate* delegate);

  void SetDelegate(Delegate* delegate);
  // "list": the games arrive as "game_list".
  void ListGames();

  Delegate* delegate = nullptr;
};
