/*
 * Watches one game by turning its position, move and end events into delegate calls. An unreadable
 * position or move is dropped with a warning, while the end is reported whatever its payload
 * holds. Handlers are registered before the constructor joins, and each reads the current delegate
 * when it runs.
 */
#include "net/lobby/SpectatorSessionChannel.h"

#include <optional>

#include "net/lobby/PayloadReader.h"

SpectatorSessionChannel::SpectatorSessionChannel(const std::shared_ptr<phoenix::Socket>& socket, Delegate* delegate,
                                                 const std::string& gameId)
    : QXChannel(socket, "spectator:" + gameId, Json::object(), delegate), delegate(delegate) {
  Subscribe("game_state", [this](const Json& payload) {
    auto state = channelpayload::Read(Topic(), "game_state", payload, [](const Json& p) {
      return GameState::Serialized::FromJson(nlohmann::json(p));
    });
    if (state && this->delegate) this->delegate->OnGameState(*state);
  });
  Subscribe("on_play", [this](const Json& payload) {
    auto move = channelpayload::Read(Topic(), "on_play", payload, [](const Json& p) {
      // Read catches std::invalid_argument, so a payload without a move is logged and dropped
      // instead of throwing out of the handler.
      if (!p.is_object() || !p.contains("move")) throw std::invalid_argument("$.move missing");
      return NetMove::FromJson(nlohmann::json(p.at("move")));
    });
    if (move && this->delegate) this->delegate->OnPlay(*move);
  });
  // Never dropped: an unreadable end is still the end, with the result Error.
  Subscribe("game_ended", [this](const Json& payload) {
    std::optional<std::string> text;
    // Read is bypassed here because it would drop the event; text simply stays empty if the result
    // is missing or not a string.
    if (payload.is_object() && payload.contains("result") && payload.at("result").is_string())
      text = payload.at("result").get<std::string>();
    if (this->delegate) this->delegate->OnGameEnded(QXNetwork::SimpleGameResultParser::Parse(text));
  });
  Join();
}

void SpectatorSessionChannel::SetDelegate(Delegate* delegate) {
  this->delegate = delegate;
  QXChannel::SetDelegate(delegate);
}

void SpectatorSessionChannel::RequestGameState() { Push("game_state"); }
