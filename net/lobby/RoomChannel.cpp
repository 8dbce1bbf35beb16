/*
 * Joins a room's topic either as the player taking it or as the one opening it; the two
 * constructors differ only in the join parameters. Both end in Listen, which passes a readable
 * game on to the delegate.
 */
#include "net/lobby/RoomChannel.h"

#include "net/lobby/PayloadReader.h"

namespace {

// Tests whether a password was given at all, not whether it has text; without one the join carries
// {}.
QXNetwork::Json JoinParams(const std::optional<std::string>& password) {
  if (!password) return QXNetwork::Json::object();
  return QXNetwork::Json{{"password", *password}};
}

}  // namespace

RoomChannel::RoomChannel(const std::shared_ptr<phoenix::Socket>& socket, Delegate* delegate,
                         const std::string& roomId, const std::optional<std::string>& password)
    : QXChannel(socket, "rooms:" + roomId, JoinParams(password), delegate), delegate(delegate) {
  Listen();
}

RoomChannel::RoomChannel(const std::shared_ptr<phoenix::Socket>& socket, Delegate* delegate,
                         const QXNetwork::Room& room)
    : QXChannel(socket, "rooms:" + room.id.value_or(""), Json{{"meta", QXNetwork::ToJson(room)}}, delegate),
      delegate(delegate) {
  Listen();
}

// Registers the handler before joining, so a "match_ready" that follows the join at once is not
// missed.
void RoomChannel::Listen() {
  Subscribe("match_ready", [this](const Json& payload) {
    auto game = channelpayload::Read(Topic(), "match_ready", payload, [](const Json& p) {
      return channelpayload::Member<QXNetwork::Game>(p, "match");
    });
    if (game && this->delegate) this->delegate->OnMatchReady(*game);
  });
  Join();
}

void RoomChannel::SetDelegate(Delegate* delegate) {
  this->delegate = delegate;
  QXChannel::SetDelegate(delegate);
}
