/*
 * Implements the Store interface on SQLite, so that callers deal in accounts, games and positions
 * and not in SQL. An account begins with CreateGuest and is found again by its token hash or, once
 * registered, by FindLogin. A game is opened by StartGame and closed by SettleGame, which carries
 * the payouts and new ratings. TopPlayers and PlaceOf take positions from the last
 * SnapshotLeaderboard, so results settled after it do not move anyone yet. db_ is the only data
 * member, shared by all of this.
 */
#pragma once
// The embedded store: one SQLite file in WAL mode, schema versioned by user_version.
#include "server/Sqlite.h"
#include "server/Store.h"

namespace server {

class SqliteStore final : public Store {
 public:
  static constexpr int kSchemaVersion = 3;

  // ":memory:" for tests. A missing file is created; one that exists but is empty only with
  // `initEmpty`, and one of another program's tables never: either would start with no
  // accounts and make every player a new guest.
  explicit SqliteStore(const std::string& path, bool initEmpty = false);

  AccountId                         CreateGuest(const NewGuest& guest) override;
  // Expects the result of HashToken(), not the token itself. Both are 64 lower-case hex digits, so
  // a mix-up compiles and merely finds no account.
  std::optional<AccountId>          FindByTokenHash(const std::string& tokenHash) override;
  std::optional<int>                RevokeTokensOf(const std::string& username) override;
  std::optional<QXNetwork::Account> LoadAccount(AccountId id) override;
  std::optional<QXNetwork::Profile> LoadProfile(AccountId id) override;
  StoreOutcome                      SetUsername(AccountId id, const std::string& username) override;
  StoreOutcome                      Register(AccountId id, const Registration& registration) override;
  std::optional<Login>              FindLogin(const std::string& nameOrEmail) override;
  bool                              SetPasswordHash(AccountId id, const std::string& passwordHash) override;
  bool                              MoveToken(const std::string& tokenHash, AccountId to) override;
  bool                              UsernameTaken(AccountId self, const std::string& username) override;
  std::optional<int>                ClaimDailyReward(AccountId id, std::int64_t now,
                                                     const QXNetwork::Configuration::DailyReward& rule) override;
  bool CreditVideoAd(AccountId id, const std::string& adUid, int coins, std::int64_t now) override;
  int  VideoAdsSince(AccountId id, std::int64_t since) override;
  bool AddOfflineStats(AccountId id, const QXNetwork::OfflineStats& delta, std::int64_t clock) override;
  std::optional<std::int64_t> OfflineClock(AccountId id) override;
  std::optional<Glicko>       LoadGlicko(AccountId id) override;
  bool                        StartGame(const RunningGame& game) override;
  bool                        SettleGame(const std::string& gameId, const std::vector<SeatSettlement>& seats,
                                         const std::string& outcome, std::int64_t now) override;
  std::vector<RunningGame>    RunningGames() override;
  bool                        SnapshotLeaderboard() override;
  QXNetwork::Leaderboard      TopPlayers(int count) override;
  QXNetwork::LeaderboardEntry PlaceOf(AccountId id) override;
  std::vector<Ranking::Listed>   RankedAccounts() override;
  std::optional<Ranking::Listed> RankedAccount(AccountId id) override;
  bool RatedGameBetween(AccountId a, AccountId b, std::int64_t since) override;

  int schemaVersion();

 private:
  // Takes `existed` as an argument because the answer has to be known before db_ is constructed:
  // once the file has been opened, one that was missing may look the same as one that was empty.
  SqliteStore(const std::string& path, bool initEmpty, bool existed);
  void Migrate();
  bool NameTaken(AccountId self, const std::string& key);

  sqlite::Database db_;
};

}  // namespace server
