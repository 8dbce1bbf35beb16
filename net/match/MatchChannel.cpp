/*
 * Carries one online game in both directions. Incoming events are bound in the constructor before
 * it joins: those without data go straight to the delegate, the others are first read into typed
 * records and dropped if malformed. Outgoing requests are plain pushes, and only the rematch
 * request watches its own reply. All paths share the delegate pointer, which may be null and is
 * checked at each call.
 */
#include "net/match/MatchChannel.h"

#include <stdexcept>

#include "net/lobby/PayloadReader.h"

MatchChannel::MatchChannel(const std::shared_ptr<phoenix::Socket>& socket, Delegate* delegate,
                           const std::string& matchId)
    : QXChannel(socket, "matches:" + matchId, Json::object(), delegate), delegate(delegate) {
  using namespace QXNetwork;
  Subscribe("game_ready", [this](const Json&) {
    if (this->delegate) this->delegate->OnGameReady();
  });
  Subscribe("tie_proposed", [this](const Json&) {
    if (this->delegate) this->delegate->OnTieProposed();
  });
  Subscribe("tie_declined", [this](const Json&) {
    if (this->delegate) this->delegate->OnTieDeclined();
  });
  Subscribe("rematch_requested", [this](const Json&) {
    if (this->delegate) this->delegate->OnRematchRequested();
  });
  Subscribe("rematch_failed", [this](const Json&) {
    // The empty error tells the delegate that the server sent this event, as opposed to a failed
    // reply to our own request.
    if (this->delegate) this->delegate->OnRematchFailed(std::nullopt);
  });
  Subscribe("on_game_state", [this](const Json& payload) {
    auto state = channelpayload::Read(Topic(), "on_game_state", payload, [](const Json& p) {
      return GameState::Serialized::FromJson(nlohmann::json(p));
    });
    if (state && this->delegate) this->delegate->OnGameState(*state);
  });
  Subscribe("game_ended", [this](const Json& payload) {
    // The result sits under "result" as a whole record; if it cannot be read, OnGameEnded is not
    // called for this event.
    auto result = channelpayload::Read(Topic(), "game_ended", payload,
                                       [](const Json& p) { return channelpayload::Member<GameResult>(p, "result"); });
    if (result && this->delegate) this->delegate->OnGameEnded(*result);
  });
  Subscribe("on_play", [this](const Json& payload) {
    auto move = channelpayload::Read(Topic(), "on_play", payload, [](const Json& p) {
      // Checked by hand because NetMove is not read through Member; the exception type is one that
      // Read catches.
      if (!p.is_object() || !p.contains("move")) throw std::invalid_argument("$.move missing");
      return NetMove::FromJson(nlohmann::json(p.at("move")));
    });
    if (move && this->delegate) this->delegate->OnPlay(*move);
  });
  Subscribe("on_chat", [this](const Json& payload) {
    // The chat entry is the payload itself, not a member of it.
    auto entry = channelpayload::Read(Topic(), "on_chat", payload, [](const Json& p) { return FromJson<ChatEntry>(p); });
    if (entry && this->delegate) this->delegate->OnChat(*entry);
  });
  Subscribe("rematch_fulfilled", [this](const Json& payload) {
    // Yields the id of the new game, which has a topic of its own, so playing on takes another
    // MatchChannel.
    auto id = channelpayload::Read(Topic(), "rematch_fulfilled", payload,
                                   [](const Json& p) { return channelpayload::Text(p, "game_id"); });
    if (id && this->delegate) this->delegate->OnRematchFulfilled(*id);
  });
  Join();
}

void MatchChannel::SetDelegate(Delegate* delegate) {
  this->delegate = delegate;
  QXChannel::SetDelegate(delegate);
}

void MatchChannel::RequestGameState() { Push("game_state"); }

// The move's JSON is the payload itself, while an incoming "on_play" wraps it in "move".
void MatchChannel::SendPlay(const NetMove& netMove) { Push("play", Json(netMove.ToJson())); }

void MatchChannel::SendChat(const QXNetwork::Chat& chat) { Push("chat", QXNetwork::ToJson(chat)); }

void MatchChannel::OfferDraw() { Push("tie"); }

void MatchChannel::Surrender() { Push("surrender"); }

// A failed push and the "rematch_failed" event both end in OnRematchFailed; here the error is
// always set. Success is not handled on the reply, since the new game is announced by
// "rematch_fulfilled".
void MatchChannel::RequestRematch() {
  Push("rematch")
      .Error([this](const ChannelError& error) {
        if (delegate) delegate->OnRematchFailed(error);
      })
      .Timeout([this] {
        if (delegate) delegate->OnRematchFailed(ChannelError::Timeout);
      });
}
