#pragma once
// Storage behind the server. Every operation that reads and then writes is one call, so a
// store with real concurrency (PostgreSQL) can make it one transaction.
#include "net/records/Account.h"
#include "net/records/Configuration.h"
#include "net/records/LeaderboardData.h"
#include "net/records/Profile.h"
#include "server/Glicko2.h"
#include "server/Ranking.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace server {

struct NewGuest {
  std::string  accountUid;
  std::string  profileUid;
  std::string  username;
  std::string  tokenHash;
  int          coins  = 0;
  int          rating = 0;
  std::int64_t now    = 0;  // unix seconds; also starts the daily-reward timer
};

struct Registration {
  std::string username;
  std::string email;
  std::string passwordHash;  // an encoded Argon2id string, never the password
};

// What a sign-in checks: a registered account found by its name or e-mail address.
struct Login {
  AccountId   id = 0;
  std::string passwordHash;
};

enum class StoreOutcome { Ok, NotFound, UsernameTaken, EmailTaken, AlreadyRegistered };

enum class GameKind { Ranked = 0, Practice = 1, Room = 2 };

// An online game from its first move to its result. Seat 0 is the server's bot.
struct RunningGame {
  std::string  id;
  GameKind     kind  = GameKind::Ranked;
  AccountId    white = 0;
  AccountId    black = 0;
  int          cost  = 0;  // entry cost each player paid
  std::int64_t startedAt = 0;
};

// What a result does to one player: coins credited (the entry cost was taken at the start),
// the new rating when it changes, one win or one loss in the statistics of the game's kind.
struct SeatSettlement {
  AccountId             id    = 0;
  int                   coins = 0;
  std::optional<Glicko> rating;
  bool                  won  = false;
  bool                  lost = false;
};

// Thrown when a generated unique value (uid, name, token hash) collides: the caller retries.
struct StoreConflict : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Store {
 public:
  virtual ~Store() = default;

  virtual AccountId                CreateGuest(const NewGuest& guest) = 0;
  virtual std::optional<AccountId> FindByTokenHash(const std::string& tokenHash) = 0;
  // Forgets every token of the account with this name (any ASCII case): its clients must
  // verify again and get a new guest. The number forgotten, or nothing for an unknown name.
  virtual std::optional<int> RevokeTokensOf(const std::string& username) = 0;
  virtual std::optional<QXNetwork::Account> LoadAccount(AccountId id) = 0;
  virtual std::optional<QXNetwork::Profile> LoadProfile(AccountId id) = 0;

  // Names and e-mail addresses are unique without regard to ASCII case.
  virtual StoreOutcome SetUsername(AccountId id, const std::string& username) = 0;
  virtual StoreOutcome Register(AccountId id, const Registration& registration) = 0;
  // Registered accounts only, by name or e-mail address in any ASCII case.
  virtual std::optional<Login> FindLogin(const std::string& nameOrEmail) = 0;
  virtual bool                 SetPasswordHash(AccountId id, const std::string& passwordHash) = 0;
  // Binds a device's token to another account; false when the token is unknown.
  virtual bool                 MoveToken(const std::string& tokenHash, AccountId to) = 0;
  // Whether another account has this user name (ignoring case): a cheap check before hashing.
  virtual bool         UsernameTaken(AccountId self, const std::string& username) = 0;

  // Credits the stacks accumulated since the timer started and restarts it at `now`.
  // Returns the coins credited (0 leaves the timer alone), or nothing for an unknown id.
  virtual std::optional<int> ClaimDailyReward(AccountId id, std::int64_t now,
                                              const QXNetwork::Configuration::DailyReward& rule) = 0;
  // True when `adUid` is new for this account and `coins` were credited.
  virtual bool CreditVideoAd(AccountId id, const std::string& adUid, int coins, std::int64_t now) = 0;
  // Adverts credited to this account after `since`.
  virtual int  VideoAdsSince(AccountId id, std::int64_t since) = 0;
  // Adds offline results and sets the account's offline clock (see Accounts::AddOfflineStats).
  virtual bool AddOfflineStats(AccountId id, const QXNetwork::OfflineStats& delta, std::int64_t clock) = 0;
  virtual std::optional<std::int64_t> OfflineClock(AccountId id) = 0;  // nothing for an unknown id

  virtual std::optional<Glicko> LoadGlicko(AccountId id) = 0;
  // Takes the entry cost from every player of the game and records it as running: all or
  // nothing, false when a player cannot pay (or the id is taken).
  virtual bool StartGame(const RunningGame& game) = 0;
  // Applies the settlements and closes the game, once: false when it is unknown or closed.
  virtual bool SettleGame(const std::string& gameId, const std::vector<SeatSettlement>& seats,
                          const std::string& outcome, std::int64_t now) = 0;
  virtual std::vector<RunningGame> RunningGames() = 0;

  // Leaderboard positions come from the last snapshot; accounts newer than it have none (0).
  virtual bool                        SnapshotLeaderboard() = 0;  // true when a position changed
  virtual QXNetwork::Leaderboard      TopPlayers(int count) = 0;
  virtual QXNetwork::LeaderboardEntry PlaceOf(AccountId id) = 0;

  // What the in-memory ranking is built from and kept up to date with.
  virtual std::vector<Ranking::Listed>   RankedAccounts() = 0;
  virtual std::optional<Ranking::Listed> RankedAccount(AccountId id) = 0;
  // Whether a game between the two changed ratings after `since`.
  virtual bool RatedGameBetween(AccountId a, AccountId b, std::int64_t since) = 0;
};

// Whole stacks earned after `elapsed` seconds; never faults on a non-positive interval.
int DailyRewardStacks(std::int64_t elapsed, const QXNetwork::Configuration::DailyReward& rule);

}  // namespace server
