// "rooms:" + room id: one room, joined by the player who opens it (with the whole room
// record) or by the one who takes it (with the typed password, which the server checks).
// Both receive "match_ready" with the game when the room fills.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "net/channel/QXChannel.h"
#include "net/records/Game.h"
#include "net/records/Room.h"

class RoomChannel final : public QXChannel {
 public:
  class Delegate : public QXChannel::Delegate {
   public:
    virtual void OnMatchReady(const QXNetwork::Game& game) = 0;
  };

  // Takes the room `roomId`; the join carries {"password": typed} when a password was
  // typed, nothing otherwise. A wrong one is refused with Room_WrongPassword. Joins at once.
  RoomChannel(const std::shared_ptr<phoenix::Socket>& socket, Delegate* delegate, const std::string& roomId,
              const std::optional<std::string>& password = std::nullopt);
  // Opens `room` (normalized by the caller): the join carries {"meta": room}. Joins at once.
  RoomChannel(const std::shared_ptr<phoenix::Socket>& socket, Delegate* delegate, const QXNetwork::Room& room);

  void SetDelegate(Delegate* delegate);

  Delegate* delegate = nullptr;

 private:
  void Listen();
};
