/*
 * Joins the lobby topic and turns its four room events into typed delegate calls. A handler calls
 * the delegate only when the payload gave a value and a delegate is set. The subscriptions come
 * before Join, so the handlers are in place when the first events arrive.
 */
#include "net/lobby/LobbyChannel.h"

#include "net/lobby/PayloadReader.h"

LobbyChannel::LobbyChannel(const std::shared_ptr<phoenix::Socket>& socket, Delegate* delegate)
    : QXChannel(socket, "rooms:lobby", Json::object(), delegate), delegate(delegate) {
  using namespace QXNetwork;
  Subscribe("room_list", [this](const Json& payload) {
    auto list = channelpayload::Read(Topic(), "room_list", payload, [](const Json& p) { return FromJson<RoomList>(p); });
    // this-> reads the member when the event arrives, so a delegate set later is the one called.
    if (list && this->delegate) this->delegate->OnRoomList(*list);
  });
  Subscribe("room_opened", [this](const Json& payload) {
    auto room = channelpayload::Read(Topic(), "room_opened", payload,
                                     [](const Json& p) { return channelpayload::Member<Room>(p, "room"); });
    if (room && this->delegate) this->delegate->OnRoomOpened(*room);
  });
  Subscribe("room_filled", [this](const Json& payload) {
    auto id = channelpayload::Read(Topic(), "room_filled", payload,
                                   [](const Json& p) { return channelpayload::Text(p, "room_id"); });
    if (id && this->delegate) this->delegate->OnRoomFilled(*id);
  });
  Subscribe("room_closed", [this](const Json& payload) {
    auto id = channelpayload::Read(Topic(), "room_closed", payload,
                                   [](const Json& p) { return channelpayload::Text(p, "room_id"); });
    if (id && this->delegate) this->delegate->OnRoomClosed(*id);
  });
  Join();
}

// The typed pointer serves the room events and the base's pointer the general channel events, so
// both must change together.
void LobbyChannel::SetDelegate(Delegate* delegate) {
  this->delegate = delegate;
  QXChannel::SetDelegate(delegate);
}

void LobbyChannel::ListRooms() { Push("list"); }
