/*
 * Turns what the server reports about a watched game into events on the game's queue. A whole
 * position replaces the local copy, while a single move is first checked against that copy, and
 * one that does not fit leads to a request for the whole position. Moves are dropped until a first
 * position has set gameStarted. Once gameEnded is set, no further result or network status is
 * queued.
 */
#include "game/SpectatorGameView.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

#include "app/G.h"
#include "app/log/Logger.h"
#include "game/PlayedMove.h"
#include "rules/MoveExtensions.h"

namespace {

const std::string& GameIdOf(const GameContext& context) {
  if (!context.game || !context.game->id) throw std::invalid_argument("a watched game needs the server's game id");
  return *context.game->id;
}

ZKGameMode SpectateMode(const GameContext& context) {
  // Runs among the member initialisers, before GameIdOf refuses a context without a game, so a
  // missing game has to be handled here. The clamp turns 70000 into 65535 and -5 into 0, where a
  // bare cast would wrap.
  const std::int32_t limit = context.game ? context.game->timeLimit : 0;
  return ZKGameMode{eGameType_Spectate, eColor_White,
                    static_cast<std::uint16_t>(std::clamp<std::int32_t>(limit, 0, std::numeric_limits<std::uint16_t>::max()))};
}

}  // namespace

// The mode is read from the member gameContext because the parameter has already been moved from;
// gameContext must therefore stay declared before gameState.
SpectatorGameView::SpectatorGameView(GameContext context, GameEventQueue& queue, OnlineViewServices services)
    : gameContext(std::move(context)), gameState(SpectateMode(gameContext)), q(queue), services_(std::move(services)) {
  const std::string& gameId = GameIdOf(gameContext);
  std::shared_ptr<phoenix::Socket> socket = services_.socket ? services_.socket() : nullptr;
  if (!socket) {
    G::Log().Warn("watched game without a connection");
    NetworkUpdateTerm("dialog_message_network_lost");
    return;
  }
  SpectatorSessionChannel::Delegate* listener = this;  // a private base: converted here, where it is visible
  sessionChannel_ = std::make_unique<SpectatorSessionChannel>(socket, listener, gameId);
}

SpectatorGameView::~SpectatorGameView() { CleanUp(); }

void SpectatorGameView::ProcessMove(const Move&) { throw NotImplementedError("Spectators can't move"); }
void SpectatorGameView::Undo() { throw NotImplementedError("Spectators can't undo"); }
void SpectatorGameView::OfferDraw() { throw NotImplementedError("Spectators can't offer a draw"); }
void SpectatorGameView::Surrender() { throw NotImplementedError("Spectators can't surrender"); }
void SpectatorGameView::AttemptRematch() { throw NotImplementedError("Spectators can't ask for a rematch"); }

void SpectatorGameView::CleanUp() { LeaveChannel(); }

void SpectatorGameView::LeaveChannel() {
  if (!sessionChannel_ || channelLeft_) return;
  // Set before Leave so that a nested call returns at once. The channel object itself is kept,
  // since OnJoinError gets here from inside a call made by that channel.
  channelLeft_ = true;
  sessionChannel_->Leave();
}

void SpectatorGameView::NetworkUpdate(std::optional<std::string> error) {
  if (gameEnded) return;
  q.Enqueue<GameEvents::NetworkStatus>(std::move(error));
}

void SpectatorGameView::NetworkUpdateTerm(std::string_view term) {
  NetworkUpdate(services_.localize ? services_.localize(term) : std::string(term));
}

void SpectatorGameView::EndGame(QXNetwork::SimpleGameResult result) {
  if (gameEnded) return;
  gameEnded = true;
  q.Enqueue<GameEvents::SimpleGameEnded>(result, gameContext);
}

void SpectatorGameView::OnJoin(QXChannel&, const QXNetwork::Json&) { NetworkUpdate(std::nullopt); }

void SpectatorGameView::OnJoinError(QXChannel&, const ChannelError& error) {
  // Only a missing game ends the view. The other errors keep the channel, so a later OnJoin can
  // still clear the status by queueing an empty one.
  switch (error.code) {
    case ChannelError::Code::Timeout:
      NetworkUpdateTerm("channel_error_timeout");
      break;
    case ChannelError::Code::Spectator_NotFound:
      LeaveChannel();
      EndGame(QXNetwork::SimpleGameResult::Error);
      break;
    default:
      NetworkUpdateTerm("channel_error_backend_domain");
  }
}

void SpectatorGameView::OnError(QXChannel&) { NetworkUpdateTerm("dialog_message_network_lost"); }

void SpectatorGameView::OnClose(QXChannel&) { NetworkUpdateTerm("dialog_message_network_lost"); }

void SpectatorGameView::OnGameState(const GameState::Serialized& serializedState) {
  std::optional<GameState> loaded;
  try {
    loaded = gameState.Load(serializedState);
  } catch (const std::invalid_argument& e) {
    G::Log().Warn(std::string("server position ignored: ") + e.what());
    return;
  }
  // An empty result leaves gameState as it is. Before the start the code still goes on and opens
  // the game on the position already held; after it there is nothing new to show.
  if (loaded)
    gameState = std::move(*loaded);
  else if (gameStarted)
    return;
  G::Log().Info("Position taken: " + PlayedMove::PositionText(gameState));
  if (!gameStarted) {
    q.Enqueue<GameEvents::GameReady>(gameState);
    gameStarted = true;
  }
  q.Enqueue<GameEvents::Reload>(gameState);
  q.Enqueue<GameEvents::NewTurn>(gameState);
}

void SpectatorGameView::OnPlay(const NetMove& netMove) {
  // The first position already holds every move played before it.
  if (!gameStarted) return;
  const std::optional<Move> move = PlayedMove::FromServer(gameState, netMove);
  if (!move) {
    if (sessionChannel_ && !channelLeft_) sessionChannel_->RequestGameState();
    return;
  }
  PlayedMove::Apply(gameState, *move, q);
  // After a move that finishes the game no turn opens; the result is queued when OnGameEnded
  // brings it.
  if (gameState.status() == eGameStatus_Running) q.Enqueue<GameEvents::NewTurn>(gameState);
}

void SpectatorGameView::OnGameEnded(QXNetwork::SimpleGameResult result) { EndGame(result); }
