#pragma once
// "rooms:lobby" lists the open rooms and announces changes; "rooms:<id>" opens a room (join
// with {"meta": room}) or enters one (join with {"password": ...} when it has one). The
// password stays here: listed rooms show a placeholder.
#include "server/Accounts.h"
#include "server/Channel.h"
#include "server/Matches.h"
#include "server/RateLimit.h"

#include "net/records/Room.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace server {

class RoomsLobby;
class RoomChannel;

class Rooms {
 public:
  static constexpr const char* kPrefix              = "rooms:";
  static constexpr const char* kPasswordPlaceholder = "***";

  Rooms(Accounts& accounts, ChannelRegistry& registry, Matches& matches, const Scheduler& clock);
  ~Rooms();

  int open() const;  // rooms waiting for a second player

 private:
  friend class RoomsLobby;
  friend class RoomChannel;
  struct OpenRoom {
    QXNetwork::Room room;  // with the real password
    AccountId       opener = 0;
    RoomChannel*    openerChannel = nullptr;
    AccountId       joiner = 0;  // set once filled
  };

  JoinOutcome     Join(const JoinRequest& request);
  JoinOutcome     Open(const JoinRequest& request, const std::string& id, const Json& meta);
  JoinOutcome     Enter(const JoinRequest& request, const std::string& id);
  void            OpenerGone(const std::string& id, RoomChannel* channel);
  void            Broadcast(const std::string& event, const Json& payload);
  int             Cost() const;
  static QXNetwork::Room Listed(const QXNetwork::Room& room);

  Accounts&                       accounts_;
  Matches&                        matches_;
  std::map<std::string, OpenRoom> rooms_;
  std::vector<std::string>        order_;
  std::set<RoomsLobby*>           lobbies_;
  RateLimiter                     passwordTries_;  // wrong passwords per "account/room"
};

}  // namespace server
