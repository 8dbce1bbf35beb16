/*
 * Plays a game whose moves and result come from the server. ProcessMove only sends; `gameState`
 * changes in OnPlay and OnGameState, which then queue what the board shows. `channelLeft_` stops
 * everything outgoing once the channel is left, and `gameEnded` lets only the first result through
 * and silences later network messages.
 */
#include "game/RemoteGameView.h"

#include <stdexcept>
#include <utility>

#include "app/G.h"
#include "app/events/UIEvents.h"
#include "app/log/Logger.h"
#include "game/ChatManager.h"
#include "game/PlayedMove.h"
#include "rules/MoveExtensions.h"

namespace {

const std::string& GameIdOf(const GameContext& context) {
  if (!context.game || !context.game->id) throw std::invalid_argument("an online game needs the server's game id");
  return *context.game->id;
}

}  // namespace

RemoteGameView::RemoteGameView(GameContext context, GameEventQueue& queue, OnlineViewServices services)
    : gameState(context.state), gameContext(std::move(context)), q(queue), services_(std::move(services)) {
  // Checked before the chat subscription: a constructor that throws runs no destructor, so a
  // handler registered earlier would stay behind on a dead view.
  const std::string& gameId = GameIdOf(gameContext);
  chatToken_ = UIEvents::Game::ChatPerformed().Subscribe([this](QXNetwork::Chat chat) { SendChat(chat); });
  q.Enqueue<GameEvents::GameReady>(gameState);
  q.Enqueue<GameEvents::Reload>(gameState);
  std::shared_ptr<phoenix::Socket> socket = services_.socket ? services_.socket() : nullptr;
  if (!socket) {
    // Not online: nothing to join, and the player leaves from the network-lost panel.
    G::Log().Warn("online game without a connection");
    NetworkUpdateTerm("dialog_message_network_lost");
    return;
  }
  MatchChannel::Delegate* listener = this;  // a private base: converted here, where it is visible
  matchChannel_ = std::make_unique<MatchChannel>(socket, listener, gameId);
}

RemoteGameView::~RemoteGameView() { CleanUp(); }

void RemoteGameView::ProcessMove(const Move& move) {
  if (!matchChannel_ || channelLeft_) {
    G::Log().Warn("online move dropped: no match channel");
    return;
  }
  // The move is not applied here; the position waits for the server's play to arrive in OnPlay.
  matchChannel_->SendPlay(MoveExtensions::ToNet(move));
}

void RemoteGameView::Undo() { throw NotSupportedError("Can't undo in an online match"); }

void RemoteGameView::OfferDraw() {
  if (matchChannel_ && !channelLeft_) matchChannel_->OfferDraw();
}

void RemoteGameView::Surrender() {
  if (matchChannel_ && !channelLeft_) matchChannel_->Surrender();
}

void RemoteGameView::AttemptRematch() {
  // Ending the game through OnGameEnded does not leave the channel, so a rematch can still be
  // requested after the result.
  if (matchChannel_ && !channelLeft_) matchChannel_->RequestRematch();
}

// The destructor calls this too, so it may run twice; `channelLeft_` keeps the channel from being
// left a second time.
void RemoteGameView::CleanUp() {
  UIEvents::Game::ChatPerformed().Unsubscribe(chatToken_);
  chatToken_ = 0;
  LeaveChannel();
}

void RemoteGameView::LeaveChannel() {
  if (!matchChannel_ || channelLeft_) return;
  // Set before Leave, so a callback during the call already finds sending closed. The channel
  // object itself is kept, because OnJoinError reaches this from one of the channel's own
  // callbacks.
  channelLeft_ = true;
  matchChannel_->Leave();
}

void RemoteGameView::SendChat(const QXNetwork::Chat& chat) {
  if (matchChannel_ && !channelLeft_) matchChannel_->SendChat(chat);
}

void RemoteGameView::NetworkUpdate(std::optional<std::string> error) {
  // A connection that closes after the result must not put a network message over the end of the
  // game.
  if (gameEnded) return;
  q.Enqueue<GameEvents::NetworkStatus>(std::move(error));
}

void RemoteGameView::NetworkUpdateTerm(std::string_view term) {
  NetworkUpdate(services_.localize ? services_.localize(term) : std::string(term));
}

void RemoteGameView::EndGame(const QXNetwork::GameResult& result) {
  // The first result wins; a later one would queue a second ending.
  if (gameEnded) return;
  gameEnded = true;
  q.Enqueue<GameEvents::GameEnded>(result, gameContext);
}

// An empty error travels by the same event as the network messages and reports that nothing is
// wrong.
void RemoteGameView::OnJoin(QXChannel&, const QXNetwork::Json&) { NetworkUpdate(std::nullopt); }

void RemoteGameView::OnJoinError(QXChannel&, const ChannelError& error) {
  switch (error.code) {
    case ChannelError::Code::Timeout:
      NetworkUpdateTerm("channel_error_timeout");
      break;
    // The server does not know this game, so there is nothing to wait for: leave, then end with no
    // coins or rating changed and no rematch offered.
    case ChannelError::Code::Game_NotFound: {
      LeaveChannel();
      QXNetwork::GameResult result;
      result.rawStatus = "error";
      result.coinsDelta = 0;
      result.ratingDelta = 0;
      result.rematchAvailable = false;
      EndGame(result);
      break;
    }
    default:
      NetworkUpdateTerm("channel_error_backend_domain");
  }
}

void RemoteGameView::OnError(QXChannel&) { NetworkUpdateTerm("dialog_message_network_lost"); }

void RemoteGameView::OnClose(QXChannel&) { NetworkUpdateTerm("dialog_message_network_lost"); }

// The constructor queues no NewTurn, so the first turn opens only when the server reports the game
// ready or sends a position.
void RemoteGameView::OnGameReady() { q.Enqueue<GameEvents::NewTurn>(gameState); }

void RemoteGameView::OnGameState(const GameState::Serialized& serializedState) {
  std::optional<GameState> loaded;
  try {
    // Load's result is kept apart until it is known to be good; a position that is unreadable or
    // yields nothing leaves the current one as it was.
    loaded = gameState.Load(serializedState);
  } catch (const std::invalid_argument& e) {
    G::Log().Warn(std::string("server position ignored: ") + e.what());
    return;
  }
  if (!loaded) return;
  gameState = std::move(*loaded);
  // The position is replaced as a whole, with no move to animate, so the board is reloaded.
  q.Enqueue<GameEvents::Reload>(gameState);
  q.Enqueue<GameEvents::NewTurn>(gameState);
}

void RemoteGameView::OnPlay(const NetMove& netMove) {
  const std::optional<Move> move = PlayedMove::FromServer(gameState, netMove);
  if (!move) {
    // A move that does not fit means the two positions may have drifted apart. The full position
    // is requested, and the answer arrives in OnGameState.
    if (matchChannel_ && !channelLeft_) matchChannel_->RequestGameState();
    return;
  }
  PlayedMove::Apply(gameState, *move, q);
  // A move that finishes the game opens no turn, and no result is worked out here: it comes
  // through OnGameEnded.
  if (gameState.status() == eGameStatus_Running) q.Enqueue<GameEvents::NewTurn>(gameState);
}

void RemoteGameView::OnGameEnded(const QXNetwork::GameResult& result) { EndGame(result); }

void RemoteGameView::OnChat(const QXNetwork::ChatEntry& entry) {
  QXNetwork::ChatEntry received = entry;
  // Lines are ordered by when this device got them, not by the sender's clock.
  if (services_.now) received.Chat.Timestamp = services_.now();
  ChatManager* chat = services_.chat ? services_.chat() : nullptr;
  if (!chat) {
    G::Log().Warn("chat line without a chat history");
    return;
  }
  chat->Add(received);
}

void RemoteGameView::OnTieProposed() { UIEvents::Game::DrawProposed().Trigger(); }

void RemoteGameView::OnTieDeclined() { UIEvents::Game::DrawDeclined().Trigger(); }

void RemoteGameView::OnRematchRequested() {
  // The request always follows the end, whose showing may still wait behind an animation;
  // the rematch panel that marks it exists only once the end is shown, so it takes its turn.
  q.Enqueue<GameEvents::Invoke>([] { UIEvents::Game::RematchRequested().Trigger(); });
}

void RemoteGameView::OnRematchFailed(const std::optional<ChannelError>& error) {
  // Too few coins has its own event; any other failure, including one without an error, takes the
  // general path below.
  if (error && error->code == ChannelError::Code::Game_InsufficientFunds) {
    q.Enqueue<GameEvents::InsufficientFunds>();
    return;
  }
  UIEvents::Game::RematchFailed().Trigger();
}

void RemoteGameView::OnRematchFulfilled(const std::string& gameId) {
  // The constructor has already required a game record. The next game copies it, players included,
  // and changes only the id.
  QXNetwork::Game next = *gameContext.game;
  next.id = gameId;
  q.Enqueue<GameEvents::Rematch>(GameContext(next, eGameType_Online));
}
