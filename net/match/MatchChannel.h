// "matches:" + game id: one online game between two players. Moves, the authoritative
// position, draw offers, surrender, chat, the result and the rematch travel here; the
// online game view is the delegate and turns each call into game events.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "net/channel/ChannelError.h"
#include "net/channel/QXChannel.h"
#include "net/records/Chat.h"
#include "net/records/GameResult.h"
#include "rules/GameState.h"
#include "rules/NetMove.h"

class MatchChannel final : public QXChannel {
 public:
  class Delegate : public QXChannel::Delegate {
   public:
    virtual void OnGameReady() = 0;
    virtual void OnGameState(const GameState::Serialized& serializedState) = 0;
    virtual void OnGameEnded(const QXNetwork::GameResult& result) = 0;
    virtual void OnPlay(const NetMove& netMove) = 0;
    virtual void OnChat(const QXNetwork::ChatEntry& entry) = 0;
    virtual void OnTieProposed() = 0;
    virtual void OnTieDeclined() = 0;
    virtual void OnRematchRequested() = 0;
    // No error when the server just said "rematch_failed".
    virtual void OnRematchFailed(const std::optional<ChannelError>& error) = 0;
    virtual void OnRematchFulfilled(const std::string& gameId) = 0;
  };

  // No join parameters. Joins at once.
  MatchChannel(const std::shared_ptr<phoenix::Socket>& socket, Delegate* delegate, const std::string& matchId);

  void SetDelegate(Delegate* delegate);

  // "game_state": the position arrives as "on_game_state".
  void RequestGameState();
  // "play" with the move itself: {"blocks": [...]}.
  void SendPlay(const NetMove& netMove);
  // "chat" with {"message", "timestamp"}; the line is shown only when "on_chat" brings it back.
  void SendChat(const QXNetwork::Chat& chat);
  // "tie": offers, or accepts the opponent's standing offer.
  void OfferDraw();
  void Surrender();
  // "rematch": an error reply or no reply in time reaches OnRematchFailed.
  void RequestRematch();

  Delegate* delegate = nullptr;
};
