// "rooms:lobby": the list of open rooms and its changes.
#pragma once

#include <memory>
#include <string>

#include "net/channel/QXChannel.h"
#include "net/records/Room.h"

class LobbyChannel final : public QXChannel {
 public:
  class Delegate : public QXChannel::Delegate {
   public:
    virtual void OnRoomList(const QXNetwork::RoomList& roomList) = 0;
    virtual void OnRoomOpened(const QXNetwork::Room& room) = 0;
    virtual void OnRoomFilled(const std::string& roomId) = 0;
    virtual void OnRoomClosed(const std::string& roomId) = 0;
  };

  // Joins at once.
  LobbyChannel(const std::shared_ptr<phoenix::Socket>& socket, Delegate* delegate);

  void SetDelegate(Delegate* delegate);
  // "list": the rooms arrive as "room_list".
  void ListRooms();

  Delegate* delegate = nullptr;
};
