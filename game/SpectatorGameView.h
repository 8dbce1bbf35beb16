// Watching a live online game of two other players. Shows nothing until the server's
// first position arrives, then every move as it is played and the result at the end.
// The spectator cannot act: every operation but CleanUp fails.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game/GameContext.h"
#include "game/GameEvents.h"
#include "game/GameView.h"
#include "game/OnlineViews.h"
#include "net/lobby/SpectatorSessionChannel.h"

class SpectatorGameView final : public GameView, private SpectatorSessionChannel::Delegate {
 public:
  // Queues nothing and joins "spectator:" + the game's id. std::invalid_argument for a
  // context without a game id.
  SpectatorGameView(GameContext gameContext, GameEventQueue& queue, OnlineViewServices services);
  ~SpectatorGameView() override;

  // NotImplementedError, all five.
  void ProcessMove(const Move& move) override;
  void Undo() override;
  void OfferDraw() override;
  void Surrender() override;
  void AttemptRematch() override;
  // Leaves the spectator channel.
  void CleanUp() override;
  const GameState* state() const override { return &gameState; }

  SpectatorSessionChannel* sessionChannel() const { return sessionChannel_.get(); }

  const GameContext gameContext;
  bool gameEnded = false;
  bool gameStarted = false;
  GameState gameState;
  GameEventQueue& q;

 private:
  void OnJoin(QXChannel& channel, const QXNetwork::Json& response) override;
  void OnJoinError(QXChannel& channel, const ChannelError& error) override;
  void OnError(QXChannel& channel) override;
  void OnClose(QXChannel& channel) override;
  void OnGameState(const GameState::Serialized& serializedState) override;
  void OnGameEnded(QXNetwork::SimpleGameResult result) override;
  void OnPlay(const NetMove& netMove) override;

  void NetworkUpdate(std::optional<std::string> error);
  void NetworkUpdateTerm(std::string_view term);
  void EndGame(QXNetwork::SimpleGameResult result);
  void LeaveChannel();

  OnlineViewServices services_;
  std::unique_ptr<SpectatorSessionChannel> sessionChannel_;
  bool channelLeft_ = false;
};
