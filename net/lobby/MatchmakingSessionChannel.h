// "matchmaking:" + session id: the match the server found. Joining is the whole answer;
// the server then sends "match_ready" with the game, or "match_declined"/"match_timeout".
#pragma once

#include <memory>
#include <string>

#include "net/channel/QXChannel.h"
#include "net/records/Game.h"

class MatchmakingSessionChannel final : public QXChannel {
 public:
  class Delegate : public QXChannel::Delegate {
   public:
    virtual void OnMatchTimeout() = 0;
    virtual void OnMatchDeclined() = 0;
    virtual void OnMatchReady(const QXNetwork::Game& game) = 0;
  };

  // Joins at once.
  MatchmakingSessionChannel(const std::shared_ptr<phoenix::Socket>& socket, Delegate* delegate,
                            const std::string& sessionId);

  void SetDelegate(Delegate* delegate);

  Delegate* delegate = nullptr;
};
