#pragma once
// "matchmaking:lobby": the ranked queue. Players are paired by rating, the accepted distance
// growing while they wait; each pair gets a session "matchmaking:<id>" that both must join
// before the game is made. "bot_match" pairs the player with the server's bot instead.
#include "server/Accounts.h"
#include "server/Channel.h"
#include "server/Matches.h"
#include "server/Scheduler.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace server {

class MatchmakingLobby;
class MatchmakingSession;

class Matchmaking {
 public:
  static constexpr const char* kPrefix = "matchmaking:";

  Matchmaking(Accounts& accounts, ChannelRegistry& registry, Scheduler& scheduler, Matches& matches);
  ~Matchmaking();

  int queued() const { return static_cast<int>(queue_.size()); }
  // Pairs whoever can be paired now (also run every second while anyone waits).
  void Pair();

 private:
  friend class MatchmakingLobby;
  friend class MatchmakingSession;

  struct Ticket {
    MatchmakingLobby* lobby;
    AccountId         account;
    int               rating;
    std::int64_t      since;
  };
  struct Member {
    AccountId           account = 0;  // 0: the server's bot
    MatchmakingLobby*   lobby   = nullptr;
    MatchmakingSession* channel = nullptr;
    bool                joined  = false;
  };
  struct Session {
    explicit Session(Scheduler& s) : timeout(s) {}
    std::array<Member, 2> members;
    Timer                 timeout;
  };

  JoinOutcome Join(const JoinRequest& request);
  Json        Start(MatchmakingLobby* lobby, const Json& payload);
  Json        BotMatch(MatchmakingLobby* lobby);
  void        Dequeue(AccountId account);
  void        Found(std::array<Member, 2> members);
  void        SessionJoined(const std::string& id);
  void        Close(const std::string& id, const char* event);  // tells the joined members
  void        LobbyGone(MatchmakingLobby* lobby);
  void        SessionLeft(const std::string& id, MatchmakingSession* channel);
  void        Tick();

  Accounts&                                  accounts_;
  Scheduler&                                 scheduler_;
  Matches&                                   matches_;
  std::vector<Ticket>                        queue_;
  std::map<std::string, std::unique_ptr<Session>> sessions_;
  Timer                                      tick_;
};

}  // namespace server
