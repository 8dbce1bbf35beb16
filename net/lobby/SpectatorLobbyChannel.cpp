/*
 * Follows the list of watchable games: the whole list on request, then single additions and
 * removals. Every payload is read into a typed value first, and the delegate is called only if
 * that succeeded. The handlers are in place before the constructor joins.
 */
#include "net/lobby/SpectatorLobbyChannel.h"

#include "net/lobby/PayloadReader.h"

SpectatorLobbyChannel::SpectatorLobbyChannel(const std::shared_ptr<phoenix::Socket>& socket, Delegate* delegate)
    : QXChannel(socket, "spectator:lobby", Json::object(), delegate), delegate(delegate) {
  using namespace QXNetwork;
  Subscribe("game_list", [this](const Json& payload) {
    // The payload itself is the list record, whereas "game_added" wraps its game in a "game"
    // member.
    auto list = channelpayload::Read(Topic(), "game_list", payload, [](const Json& p) { return FromJson<GameList>(p); });
    if (list && this->delegate) this->delegate->OnGameList(*list);
  });
  Subscribe("game_added", [this](const Json& payload) {
    auto game = channelpayload::Read(Topic(), "game_added", payload,
                                     [](const Json& p) { return channelpayload::Member<Game>(p, "game"); });
    if (game && this->delegate) this->delegate->OnGameAdded(*game);
  });
  Subscribe("game_removed", [this](const Json& payload) {
    // A removal carries just the id: {"game_id": "g1"} reaches the delegate as "g1".
    auto id = channelpayload::Read(Topic(), "game_removed", payload,
                                   [](const Json& p) { return channelpayload::Text(p, "game_id"); });
    if (id && this->delegate) this->delegate->OnGameRemoved(*id);
  });
  Join();
}

void SpectatorLobbyChannel::SetDelegate(Delegate* delegate) {
  this->delegate = delegate;
  QXChannel::SetDelegate(delegate);
}

void SpectatorLobbyChannel::ListGames() { Push("list"); }
