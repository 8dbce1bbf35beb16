// "spectator:" + game id: watching one live game. The server sends the whole position as
// "game_state" after the join and on request, each move as "on_play", and the end.
#pragma once

#include <memory>
#include <string>

#include "net/channel/QXChannel.h"
#include "net/records/GameResult.h"
#include "rules/GameState.h"
#include "rules/NetMove.h"

class SpectatorSessionChannel final : public QXChannel {
 public:
  class Delegate : public QXChannel::Delegate {
   public:
    virtual void OnGameState(const GameState::Serialized& serializedState) = 0;
    virtual void OnGameEnded(QXNetwork::SimpleGameResult result) = 0;
    virtual void OnPlay(const NetMove& netMove) = 0;
  };

  // Joins at once.
  SpectatorSessionChannel(const std::shared_ptr<phoenix::Socket>& socket, Delegate* delegate,
                          const std::string& gameId);

  void SetDelegate(Delegate* delegate);
  // "game_state": the position arrives as the "game_state" event.
  void RequestGameState();

  Delegate* delegate = nullptr;
};
