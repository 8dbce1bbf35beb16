// An online game against another person. The server referees: the local player's moves
// are sent and shown only when the server plays them back, the opponent's arrive from it,
// and it says when the game is ready and how it ended. The view keeps its own copy of the
// position, checks each incoming move against it, and asks for the whole position when
// the two disagree.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/events/QXEvent.h"
#include "game/GameContext.h"
#include "game/GameEvents.h"
#include "game/GameView.h"
#include "game/OnlineViews.h"
#include "net/match/MatchChannel.h"

class RemoteGameView final : public GameView, private MatchChannel::Delegate {
 public:
  // Queues GameReady and Reload on the context's position (no turn opens until the server
  // says the game is ready) and joins "matches:" + the game's id. std::invalid_argument
  // for a context without a game id.
  RemoteGameView(GameContext gameContext, GameEventQueue& queue, OnlineViewServices services);
  ~RemoteGameView() override;

  // Sends the move; nothing is applied until the server plays it back.
  void ProcessMove(const Move& move) override;
  // NotSupportedError "Can't undo in an online match".
  void Undo() override;
  void OfferDraw() override;
  void Surrender() override;
  void AttemptRematch() override;
  // Stops sending chat and leaves the match channel.
  void CleanUp() override;
  const GameState* state() const override { return &gameState; }

  MatchChannel* matchChannel() const { return matchChannel_.get(); }

  GameState gameState;
  const GameContext gameContext;
  GameEventQueue& q;
  bool gameEnded = false;

 private:
  void OnJoin(QXChannel& channel, const QXNetwork::Json& response) override;
  void OnJoinError(QXChannel& channel, const ChannelError& error) override;
  void OnError(QXChannel& channel) override;
  void OnClose(QXChannel& channel) override;
  void OnGameReady() override;
  void OnGameState(const GameState::Serialized& serializedState) override;
  void OnGameEnded(const QXNetwork::GameResult& result) override;
  void OnPlay(const NetMove& netMove) override;
  void OnChat(const QXNetwork::ChatEntry& entry) override;
  void OnTieProposed() override;
  void OnTieDeclined() override;
  void OnRematchRequested() override;
  void OnRematchFailed(const std::optional<ChannelError>& error) override;
  void OnRematchFulfilled(const std::string& gameId) override;

  void NetworkUpdate(std::optional<std::string> error);
  void NetworkUpdateTerm(std::string_view term);
  void EndGame(const QXNetwork::GameResult& result);
  void LeaveChannel();
  void SendChat(const QXNetwork::Chat& chat);

  OnlineViewServices services_;
  std::unique_ptr<MatchChannel> matchChannel_;
  bool channelLeft_ = false;
  QXEvent<QXNetwork::Chat>::Token chatToken_ = 0;
};
