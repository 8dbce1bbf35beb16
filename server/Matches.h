#pragma once
// "matches:<game id>": the referee of every online game. Moves are checked with the rules
// engine against the seat of the authenticated socket; the clock, draw offers, surrender,
// disconnects, results (coins, Glicko-2 ratings, statistics) and rematches live here.
#include "server/Accounts.h"
#include "server/Channel.h"
#include "server/RateLimit.h"
#include "server/Scheduler.h"
#include "server/ServerBot.h"

#include "net/records/Game.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace server {

class Match;

// Told about the life of every game, for the live-games list and its watchers.
class MatchObserver {
 public:
  virtual ~MatchObserver()                                                 = default;
  virtual void GameAdded(const QXNetwork::Game& game)                      = 0;
  virtual void GamePlayed(const std::string& gameId, const Json& move)     = 0;
  // "white_player", "black_player" or "draw"; the game leaves the list.
  virtual void GameEnded(const std::string& gameId, const std::string& result) = 0;
};

struct MatchRequest {
  GameKind    kind  = GameKind::Ranked;
  AccountId   white = 0;  // 0: the server's bot
  AccountId   black = 0;
  int         timeLimitS = 0;  // per turn; 0 for none
  std::string name;
};

class Matches {
 public:
  static constexpr const char* kPrefix = "matches:";

  Matches(Accounts& accounts, ChannelRegistry& registry, Scheduler& scheduler, ServerBot& bot);
  ~Matches();

  // Takes the entry costs and opens the game; nothing when a player cannot pay.
  std::optional<QXNetwork::Game> Create(const MatchRequest& request);
  // Games a previous run left unfinished end as no contest: entry costs go back.
  int SettleInterrupted();

  void                         SetObserver(MatchObserver* observer) { observer_ = observer; }
  std::vector<QXNetwork::Game> LiveGames() const;                        // running, in start order
  std::optional<Json>          Position(const std::string& gameId) const;  // running games only
  std::size_t                  count() const { return games_.size(); }

 private:
  friend class Match;
  JoinOutcome Join(const JoinRequest& request);
  int         CostOf(GameKind kind) const;
  void        Settle(const std::string& gameId, std::vector<SeatSettlement> seats, const std::string& why);
  void        RetrySettlements();

  struct Unsettled {
    std::string                 gameId;
    std::vector<SeatSettlement> seats;
    std::string                 why;
  };
  static constexpr Millis kSettleRetry{5000};
  void        Remove(const std::string& gameId);

  Accounts&                                      accounts_;
  Scheduler&                                     scheduler_;
  ServerBot&                                     bot_;
  MatchObserver*                                 observer_ = nullptr;
  std::map<std::string, std::shared_ptr<Match>>  games_;
  std::vector<std::string>                       order_;  // ids by start
  RateLimiter                                    chat_;   // lines per account, across its games
  std::deque<Unsettled>                          unsettled_;  // results the store refused
  Timer                                          settleRetry_{scheduler_};
};

}  // namespace server
