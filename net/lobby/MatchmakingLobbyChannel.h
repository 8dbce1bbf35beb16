// "matchmaking:lobby": queueing for a ranked game. The server answers a search with
// "match_found" and the session id; the owner then makes the session channel.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "net/channel/ChannelError.h"
#include "net/channel/QXChannel.h"
#include "net/lobby/MatchmakingQueue.h"

class MatchmakingLobbyChannel final : public QXChannel {
 public:
  class Delegate : public QXChannel::Delegate {
   public:
    virtual void OnMatchFound(const std::string& sessionId) = 0;
  };

  // Joins at once.
  MatchmakingLobbyChannel(const std::shared_ptr<phoenix::Socket>& socket, Delegate* delegate);

  void SetDelegate(Delegate* delegate) { QXChannel::SetDelegate(delegate); }

  // "start" {"queue": name}; `onError` gets the reply's error or ChannelError::Timeout,
  // nothing on "ok".
  void Start(MatchmakingQueue queue, std::function<void(const ChannelError& error)> onError);
  // "bot_match": ask for the server's bot; the match still arrives as "match_found".
  void BotMatch();
};
