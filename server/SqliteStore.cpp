#include "server/SqliteStore.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>

namespace server {

namespace {

// username_key and email_key hold FoldCase results, so their UNIQUE constraints ignore ASCII case
// while username and email keep the spelling given. Guests have a NULL email_key, and UNIQUE
// admits many NULLs. Migrate runs this text just for databases below version 1, so a later edit
// here never reaches existing files; a schema change needs a new step.
constexpr const char* kSchemaV1 = R"sql(
CREATE TABLE accounts(
  id            INTEGER PRIMARY KEY,
  uid           TEXT NOT NULL UNIQUE,
  username      TEXT NOT NULL,
  username_key  TEXT NOT NULL UNIQUE,
  guest         INTEGER NOT NULL,
  email         TEXT,
  email_key     TEXT UNIQUE,
  password_hash TEXT,
  created_at    INTEGER NOT NULL,
  registered_at INTEGER);
CREATE TABLE profiles(
  account_id      INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  uid             TEXT NOT NULL UNIQUE,
  rating          INTEGER NOT NULL,
  coins           INTEGER NOT NULL,
  daily_reward_at INTEGER,
  off0_w INTEGER NOT NULL DEFAULT 0, off0_l INTEGER NOT NULL DEFAULT 0,
  off1_w INTEGER NOT NULL DEFAULT 0, off1_l INTEGER NOT NULL DEFAULT 0,
  off2_w INTEGER NOT NULL DEFAULT 0, off2_l INTEGER NOT NULL DEFAULT 0,
  off3_w INTEGER NOT NULL DEFAULT 0, off3_l INTEGER NOT NULL DEFAULT 0,
  off4_w INTEGER NOT NULL DEFAULT 0, off4_l INTEGER NOT NULL DEFAULT 0,
  ranked_w INTEGER NOT NULL DEFAULT 0, ranked_l INTEGER NOT NULL DEFAULT 0,
  practice_w INTEGER NOT NULL DEFAULT 0, practice_l INTEGER NOT NULL DEFAULT 0,
  room_w INTEGER NOT NULL DEFAULT 0, room_l INTEGER NOT NULL DEFAULT 0,
  lb_position INTEGER NOT NULL DEFAULT 0,
  lb_delta    INTEGER NOT NULL DEFAULT 0);
CREATE INDEX profiles_by_rating ON profiles(rating DESC, account_id);
CREATE INDEX profiles_by_position ON profiles(lb_position) WHERE lb_position > 0;
CREATE TABLE tokens(
  hash       TEXT PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE video_ads(
  account_id  INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  ad_uid      TEXT NOT NULL,
  coins       INTEGER NOT NULL,
  credited_at INTEGER NOT NULL,
  PRIMARY KEY(account_id, ad_uid)) WITHOUT ROWID;
)sql";

// Ratings keep their Glicko-2 deviation and volatility; games are recorded from their start,
// so one interrupted by a restart is still there to settle.
constexpr const char* kSchemaV2 = R"sql(
ALTER TABLE profiles ADD COLUMN rating_deviation REAL NOT NULL DEFAULT 350;
ALTER TABLE profiles ADD COLUMN rating_volatility REAL NOT NULL DEFAULT 0.06;
CREATE TABLE games(
  id          TEXT PRIMARY KEY,
  kind        INTEGER NOT NULL,
  white_id    INTEGER,
  black_id    INTEGER,
  cost        INTEGER NOT NULL,
  started_at  INTEGER NOT NULL,
  finished_at INTEGER,
  outcome     TEXT) WITHOUT ROWID;
CREATE INDEX games_running ON games(started_at) WHERE finished_at IS NULL;
)sql";

// Rated games are counted (the leaderboard lists only accounts with enough of them) and a
// game remembers whether it changed ratings (a pair's repeated games within a day do not).
constexpr const char* kSchemaV3 = R"sql(
ALTER TABLE profiles ADD COLUMN rated_games INTEGER NOT NULL DEFAULT 0;
UPDATE profiles SET rated_games = ranked_w + ranked_l;
ALTER TABLE games ADD COLUMN rated INTEGER NOT NULL DEFAULT 0;
CREATE INDEX games_rated_by_white ON games(white_id, finished_at) WHERE rated = 1;
ALTER TABLE profiles ADD COLUMN offline_clock INTEGER NOT NULL DEFAULT 0;
)sql";

// Folds ASCII letters only: 'A' (65) becomes 'a' (97), and bytes outside A-Z pass through, so
// UTF-8 sequences stay intact but accented capitals are not matched with their small forms. Stored
// keys depend on this mapping; changing it would stop existing names from being found.
std::string FoldCase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return out;
}

// Relies on the extended result codes switched on when the database opens; otherwise both cases
// would arrive as plain SQLITE_CONSTRAINT. A UNIQUE column such as accounts.uid reports the first
// code, while the primary key of a WITHOUT ROWID table such as tokens or games reports the second.
bool IsUniqueViolation(const sqlite::Error& e) {
  return e.code == SQLITE_CONSTRAINT_UNIQUE || e.code == SQLITE_CONSTRAINT_PRIMARYKEY;
}

int ClampInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// The sum is computed in SQLite's 64-bit integers and then capped at the largest 32-bit int, so a
// balance of 2147483640 plus 20 becomes 2147483647 instead of overflowing the int it is later read
// into.
constexpr const char* kAddCoins = "UPDATE profiles SET coins = MIN(coins + ?2, 2147483647) WHERE account_id = ?1";

// Expects the columns in the order username, rating, lb_delta, lb_position; TopPlayers and PlaceOf
// must keep their SELECT lists in step with it.
QXNetwork::LeaderboardEntry ReadEntry(const sqlite::Statement& s) {
  QXNetwork::LeaderboardEntry entry;
  entry.username = s.Text(0);
  entry.rating   = ClampInt(s.Int(1));
  entry.delta    = ClampInt(s.Int(2));
  entry.position = ClampInt(s.Int(3));
  return entry;
}

}  // namespace

// Counts whole intervals, capped at maxStacks. With an interval of 3600 and maxStacks 5, 9000
// elapsed seconds give 2 and 36000 give 5. A clock that went backwards or a rule with a zero or
// negative interval gives 0, which also keeps the division from dividing by zero.
int DailyRewardStacks(std::int64_t elapsed, const QXNetwork::Configuration::DailyReward& rule) {
  if (rule.interval <= 0 || elapsed <= 0 || rule.maxStacks <= 0) return 0;
  return static_cast<int>(std::min<std::int64_t>(elapsed / rule.interval, rule.maxStacks));
}

namespace {
bool ExistsAsFile(const std::string& path) {
  std::error_code ec;
  return path != ":memory:" && std::filesystem::exists(path, ec);
}
}  // namespace

// The existence test is an argument of the delegated constructor, so it runs before db_ opens the
// path. Opening may create the file, after which the test could no longer tell a new database from
// an old one.
SqliteStore::SqliteStore(const std::string& path, bool initEmpty) : SqliteStore(path, initEmpty, ExistsAsFile(path)) {}

SqliteStore::SqliteStore(const std::string& path, bool initEmpty, bool existed) : db_(path) {
  if (schemaVersion() == 0) {
    auto& tables = db_.Prepare("SELECT count(*) FROM sqlite_master");
    tables.Step();
    bool foreign = tables.Int(0) > 0;
    // The count is copied out before this Reset, which ends the read; switching to WAL fails while
    // another statement on the connection is still active.
    tables.Reset();
    if (foreign) throw std::runtime_error(path + " holds another program's tables, not a vesk-server database");
    if (existed && !initEmpty)
      throw std::runtime_error(path + " exists but holds no database: start with --init to create one in it");
  }
  if (path != ":memory:") db_.Exec("PRAGMA journal_mode=WAL");
  db_.Exec("PRAGMA synchronous=NORMAL");
  db_.Exec("PRAGMA foreign_keys=ON");
  Migrate();
}

int SqliteStore::schemaVersion() {
  auto& s = db_.Prepare("PRAGMA user_version");
  s.Step();
  int v = static_cast<int>(s.Int(0));
  s.Reset();
  return v;
}

// Applies the missing steps in order: a database at version 1 runs kSchemaV2 and kSchemaV3. The
// new user_version is written in the same transaction, so a step that fails leaves both the tables
// and the number as they were and the next start tries again. A database newer than the server is
// refused before anything is written.
void SqliteStore::Migrate() {
  int version = schemaVersion();
  if (version > kSchemaVersion)
    throw std::runtime_error("database schema " + std::to_string(version) + " is newer than this server (" +
                             std::to_string(kSchemaVersion) + ")");
  if (version == kSchemaVersion) return;
  sqlite::Transaction tx(db_);
  if (version < 1) db_.Exec(kSchemaV1);
  if (version < 2) db_.Exec(kSchemaV2);
  if (version < 3) db_.Exec(kSchemaV3);
  // Later versions add their steps here, each guarded by `version < N`.
  db_.Exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
  tx.Commit();
}

// Creates account, profile and token together, or none of them. A duplicate uid, folded username
// or token hash becomes StoreConflict, which lets the caller tell a clash from other database
// errors. daily_reward_at starts at guest.now, so the first reward has to be waited for.
AccountId SqliteStore::CreateGuest(const NewGuest& guest) {
  try {
    sqlite::Transaction tx(db_);
    db_.Prepare("INSERT INTO accounts(uid, username, username_key, guest, created_at) VALUES(?1, ?2, ?3, 1, ?4)")
        .Bind(1, guest.accountUid)
        .Bind(2, guest.username)
        .Bind(3, FoldCase(guest.username))
        .Bind(4, guest.now)
        .Run();
    // Read before the later inserts, because the profile and token rows both refer to this id.
    AccountId id = db_.LastInsertId();
    db_.Prepare("INSERT INTO profiles(account_id, uid, rating, coins, daily_reward_at) VALUES(?1, ?2, ?3, ?4, ?5)")
        .Bind(1, id)
        .Bind(2, guest.profileUid)
        .Bind(3, std::int64_t{guest.rating})
        .Bind(4, std::int64_t{guest.coins})
        .Bind(5, guest.now)
        .Run();
    db_.Prepare("INSERT INTO tokens(hash, account_id, created_at) VALUES(?1, ?2, ?3)")
        .Bind(1, guest.tokenHash)
        .Bind(2, id)
        .Bind(3, guest.now)
        .Run();
    tx.Commit();
    return id;
  } catch (const sqlite::Error& e) {
    if (IsUniqueViolation(e)) throw StoreConflict(e.what());
    throw;
  }
}

std::optional<AccountId> SqliteStore::FindByTokenHash(const std::string& tokenHash) {
  auto& s = db_.Prepare("SELECT account_id FROM tokens WHERE hash = ?1").Bind(1, tokenHash);
  std::optional<AccountId> id;
  if (s.Step()) id = s.Int(0);
  s.Reset();
  return id;
}

// Returns nullopt when no account has that name, and 0 when the account exists but held no tokens.
// The name is folded first, since username_key stores folded text.
std::optional<int> SqliteStore::RevokeTokensOf(const std::string& username) {
  sqlite::Transaction tx(db_);
  auto& find = db_.Prepare("SELECT id FROM accounts WHERE username_key = ?1").Bind(1, FoldCase(username));
  if (!find.Step()) return std::nullopt;
  AccountId id = find.Int(0);
  find.Reset();
  db_.Prepare("DELETE FROM tokens WHERE account_id = ?1").Bind(1, id).Run();
  int removed = db_.Changes();
  tx.Commit();
  return removed;
}

// An absent account gives nullopt. A NULL email leaves auth.email unset, so a guest is not shown
// as having an empty address.
std::optional<QXNetwork::Account> SqliteStore::LoadAccount(AccountId id) {
  auto& s = db_.Prepare("SELECT uid, username, guest, email FROM accounts WHERE id = ?1").Bind(1, id);
  std::optional<QXNetwork::Account> out;
  if (s.Step()) {
    QXNetwork::Account account;
    account.uid      = s.Text(0);
    account.username = s.Text(1);
    account.guest    = s.Int(2) != 0;
    if (!s.IsNull(3)) account.auth.email = s.Text(3);
    out = std::move(account);
  }
  s.Reset();
  return out;
}

std::optional<QXNetwork::Profile> SqliteStore::LoadProfile(AccountId id) {
  auto& s = db_.Prepare(
                   "SELECT uid, rating, coins, daily_reward_at,"
                   " off0_w, off0_l, off1_w, off1_l, off2_w, off2_l, off3_w, off3_l, off4_w, off4_l,"
                   " ranked_w, ranked_l, practice_w, practice_l, room_w, room_l"
                   " FROM profiles WHERE account_id = ?1")
                .Bind(1, id);
  std::optional<QXNetwork::Profile> out;
  if (s.Step()) {
    QXNetwork::Profile p;
    p.uid    = s.Text(0);
    p.rating = ClampInt(s.Int(1));
    p.coins  = ClampInt(s.Int(2));
    if (auto at = s.OptInt(3))
      p.dailyRewardTimestamp = QXNetwork::DateTime{std::chrono::sys_seconds(std::chrono::seconds(*at))};
    QXNetwork::Stat* offline[] = {&p.offlineStats.level0, &p.offlineStats.level1, &p.offlineStats.level2,
                                  &p.offlineStats.level3, &p.offlineStats.level4};
    // Wins and losses alternate in the SELECT list from column 4, so level i reads columns 4 + 2i
    // and 5 + 2i: level 3 uses 10 and 11. The online pairs follow from column 14, ending with room
    // in 18 and 19. Adding a column before them shifts both bases.
    for (int i = 0; i < 5; ++i) {
      offline[i]->wins  = ClampInt(s.Int(4 + 2 * i));
      offline[i]->loses = ClampInt(s.Int(5 + 2 * i));
    }
    QXNetwork::Stat* online[] = {&p.onlineStats.ranked, &p.onlineStats.practice, &p.onlineStats.room};
    for (int i = 0; i < 3; ++i) {
      online[i]->wins  = ClampInt(s.Int(14 + 2 * i));
      online[i]->loses = ClampInt(s.Int(15 + 2 * i));
    }
    out = std::move(p);
  }
  s.Reset();
  return out;
}

// The key must already be folded. The account's own row is left out, so keeping a name or changing
// just its capitals does not count as taken.
bool SqliteStore::NameTaken(AccountId self, const std::string& key) {
  auto& s     = db_.Prepare("SELECT 1 FROM accounts WHERE username_key = ?1 AND id != ?2").Bind(1, key).Bind(2, self);
  bool  taken = s.Step();
  s.Reset();
  return taken;
}

bool SqliteStore::UsernameTaken(AccountId self, const std::string& username) { return NameTaken(self, FoldCase(username)); }

// The transaction holds the write lock from its start, so no other connection can take the name
// between the check and the UPDATE. A missing account shows up as zero changed rows and returns
// NotFound.
StoreOutcome SqliteStore::SetUsername(AccountId id, const std::string& username) {
  sqlite::Transaction tx(db_);
  std::string         key = FoldCase(username);
  if (NameTaken(id, key)) return StoreOutcome::UsernameTaken;
  db_.Prepare("UPDATE accounts SET username = ?2, username_key = ?3 WHERE id = ?1")
      .Bind(1, id)
      .Bind(2, username)
      .Bind(3, key)
      .Run();
  if (db_.Changes() == 0) return StoreOutcome::NotFound;
  tx.Commit();
  return StoreOutcome::Ok;
}

// Turns a guest into a registered account on the same row, so its id, profile and tokens carry
// over. The checks run in a fixed order: missing account, already registered, username taken,
// email taken; the first that applies is returned and nothing is written. The guest may keep its
// current username because NameTaken skips its own row.
StoreOutcome SqliteStore::Register(AccountId id, const Registration& r) {
  sqlite::Transaction tx(db_);
  auto& guest = db_.Prepare("SELECT guest FROM accounts WHERE id = ?1").Bind(1, id);
  if (!guest.Step()) return StoreOutcome::NotFound;
  bool isGuest = guest.Int(0) != 0;
  guest.Reset();
  if (!isGuest) return StoreOutcome::AlreadyRegistered;

  std::string nameKey = FoldCase(r.username), emailKey = FoldCase(r.email);
  if (NameTaken(id, nameKey)) return StoreOutcome::UsernameTaken;
  auto& mail      = db_.Prepare("SELECT 1 FROM accounts WHERE email_key = ?1").Bind(1, emailKey);
  bool  mailTaken = mail.Step();
  mail.Reset();
  if (mailTaken) return StoreOutcome::EmailTaken;

  // strftime returns text, but the INTEGER affinity of registered_at stores it as a number like
  // the other timestamps. This one comes from the database's clock, not from a caller's now.
  db_.Prepare(
         "UPDATE accounts SET username = ?2, username_key = ?3, guest = 0, email = ?4, email_key = ?5,"
         " password_hash = ?6, registered_at = strftime('%s','now') WHERE id = ?1")
      .Bind(1, id)
      .Bind(2, r.username)
      .Bind(3, nameKey)
      .Bind(4, r.email)
      .Bind(5, emailKey)
      .Bind(6, r.passwordHash)
      .Run();
  tx.Commit();
  return StoreOutcome::Ok;
}

// One folded key is compared with both username_key and email_key, so the caller need not know
// which was typed. Guests and rows without a password hash are skipped, which means a guest's name
// gives nullopt.
std::optional<Login> SqliteStore::FindLogin(const std::string& nameOrEmail) {
  std::string key = FoldCase(nameOrEmail);
  auto&       s   = db_.Prepare(
                   "SELECT id, password_hash FROM accounts WHERE guest = 0 AND password_hash IS NOT NULL"
                   " AND (username_key = ?1 OR email_key = ?1)")
                .Bind(1, key);
  std::optional<Login> out;
  if (s.Step()) out = Login{s.Int(0), s.Text(1)};
  s.Reset();
  return out;
}

// Returns false for an unknown id and also for a guest, whose row the WHERE clause leaves out.
bool SqliteStore::SetPasswordHash(AccountId id, const std::string& passwordHash) {
  db_.Prepare("UPDATE accounts SET password_hash = ?2 WHERE id = ?1 AND guest = 0").Bind(1, id).Bind(2, passwordHash).Run();
  return db_.Changes() == 1;
}

// Points an existing token at another account without changing its hash, so the holder keeps using
// the same token. The EXISTS test makes a missing target return false like an unknown hash;
// without it the foreign key would raise an Error.
bool SqliteStore::MoveToken(const std::string& tokenHash, AccountId to) {
  db_.Prepare("UPDATE tokens SET account_id = ?2 WHERE hash = ?1 AND EXISTS(SELECT 1 FROM accounts WHERE id = ?2)")
      .Bind(1, tokenHash)
      .Bind(2, to)
      .Run();
  return db_.Changes() == 1;
}

// Returns nullopt without a profile, 0 when nothing is owed, otherwise the coins credited. With an
// interval of 3600 and 10 coins a stack, claiming after 9000 seconds pays 2 stacks, 20 coins, and
// restarts the timer at now.
std::optional<int> SqliteStore::ClaimDailyReward(AccountId id, std::int64_t now,
                                                 const QXNetwork::Configuration::DailyReward& rule) {
  sqlite::Transaction tx(db_);
  auto& s = db_.Prepare("SELECT daily_reward_at FROM profiles WHERE account_id = ?1").Bind(1, id);
  if (!s.Step()) return std::nullopt;
  std::optional<std::int64_t> since = s.OptInt(0);
  s.Reset();
  if (!since) {
    // No timer yet: start one, nothing is owed.
    db_.Prepare("UPDATE profiles SET daily_reward_at = ?2 WHERE account_id = ?1").Bind(1, id).Bind(2, now).Run();
    tx.Commit();
    return 0;
  }
  int          stacks = DailyRewardStacks(now - *since, rule);
  std::int64_t coins  = std::clamp<std::int64_t>(std::int64_t{stacks} * rule.stackValue.coins, 0, INT_MAX);
  // Leaves the timer untouched, so the time already waited still counts towards the first stack;
  // resetting it here would let frequent claims postpone the reward forever.
  if (stacks == 0) return 0;
  db_.Prepare(kAddCoins).Bind(1, id).Bind(2, coins).Run();
  db_.Prepare("UPDATE profiles SET daily_reward_at = ?2 WHERE account_id = ?1").Bind(1, id).Bind(2, now).Run();
  tx.Commit();
  return static_cast<int>(coins);
}

// Pays once for each pair of account and ad_uid. The INSERT comes before the coins: on a repeat it
// is ignored, Changes is 0 and the method returns false with no payment. The profile is checked
// first because OR IGNORE does not cover foreign key failures, so an unknown account would
// otherwise throw.
bool SqliteStore::CreditVideoAd(AccountId id, const std::string& adUid, int coins, std::int64_t now) {
  sqlite::Transaction tx(db_);
  auto& known  = db_.Prepare("SELECT 1 FROM profiles WHERE account_id = ?1").Bind(1, id);
  bool  exists = known.Step();
  known.Reset();
  if (!exists) return false;
  db_.Prepare("INSERT OR IGNORE INTO video_ads(account_id, ad_uid, coins, credited_at) VALUES(?1, ?2, ?3, ?4)")
      .Bind(1, id)
      .Bind(2, adUid)
      .Bind(3, std::int64_t{coins})
      .Bind(4, now)
      .Run();
  if (db_.Changes() == 0) return false;
  db_.Prepare(kAddCoins).Bind(1, id).Bind(2, std::int64_t{std::max(coins, 0)}).Run();
  tx.Commit();
  return true;
}

// The bound is exclusive: an ad credited exactly at since is not counted.
int SqliteStore::VideoAdsSince(AccountId id, std::int64_t since) {
  auto& s = db_.Prepare("SELECT COUNT(*) FROM video_ads WHERE account_id = ?1 AND credited_at > ?2").Bind(1, id).Bind(2, since);
  int   n = s.Step() ? static_cast<int>(s.Int(0)) : 0;
  s.Reset();
  return n;
}

// A stored clock of 0 is the column default and means no report yet. In that case an account
// created at 10000 gets 6400. Without a profile the result is nullopt.
std::optional<std::int64_t> SqliteStore::OfflineClock(AccountId id) {
  auto& s = db_.Prepare(
                   "SELECT p.offline_clock, a.created_at FROM profiles p JOIN accounts a ON a.id = p.account_id"
                   " WHERE p.account_id = ?1")
                .Bind(1, id);
  std::optional<std::int64_t> out;
  // An account that never reported starts with an hour of credit: games played before the
  // client first reached us.
  if (s.Step()) out = s.Int(0) > 0 ? s.Int(0) : s.Int(1) - 3600;
  s.Reset();
  return out;
}

// Adds d to the stored totals and replaces the clock in a single UPDATE, so the counts and the
// time they were reported for cannot drift apart. Level i binds parameters 2 + 2i and 3 + 2i, so
// level 4 uses 10 and 11, leaving 1 for the account and 12 for the clock. Returns false when there
// is no profile.
bool SqliteStore::AddOfflineStats(AccountId id, const QXNetwork::OfflineStats& d, std::int64_t clock) {
  auto& s = db_.Prepare(
      "UPDATE profiles SET"
      " off0_w = MIN(off0_w + ?2, 2147483647), off0_l = MIN(off0_l + ?3, 2147483647),"
      " off1_w = MIN(off1_w + ?4, 2147483647), off1_l = MIN(off1_l + ?5, 2147483647),"
      " off2_w = MIN(off2_w + ?6, 2147483647), off2_l = MIN(off2_l + ?7, 2147483647),"
      " off3_w = MIN(off3_w + ?8, 2147483647), off3_l = MIN(off3_l + ?9, 2147483647),"
      " off4_w = MIN(off4_w + ?10, 2147483647), off4_l = MIN(off4_l + ?11, 2147483647),"
      " offline_clock = ?12 WHERE account_id = ?1");
  s.Bind(1, id);
  s.Bind(12, clock);
  const QXNetwork::Stat* levels[] = {&d.level0, &d.level1, &d.level2, &d.level3, &d.level4};
  for (int i = 0; i < 5; ++i) {
    s.Bind(2 + 2 * i, std::int64_t{levels[i]->wins});
    s.Bind(3 + 2 * i, std::int64_t{levels[i]->loses});
  }
  s.Run();
  return db_.Changes() > 0;
}

// The rating comes back as a whole number because SettleGame rounds it on writing; deviation and
// volatility keep their fractions.
std::optional<Glicko> SqliteStore::LoadGlicko(AccountId id) {
  auto& s = db_.Prepare("SELECT rating, rating_deviation, rating_volatility FROM profiles WHERE account_id = ?1")
                .Bind(1, id);
  std::optional<Glicko> out;
  if (s.Step()) out = Glicko{static_cast<double>(s.Int(0)), s.Real(1), s.Real(2)};
  s.Reset();
  return out;
}

// Charges the seats and records the game as one unit. The balance test sits in the UPDATE itself,
// so a missing profile and too few coins both change zero rows and return false; if that happens
// to black, the rollback gives white its coins back. A free game still matches the row, since
// SQLite counts matched rows even when the value stays the same.
bool SqliteStore::StartGame(const RunningGame& game) {
  sqlite::Transaction tx(db_);
  for (AccountId id : {game.white, game.black}) {
    if (id == 0) continue;
    db_.Prepare("UPDATE profiles SET coins = coins - ?2 WHERE account_id = ?1 AND coins >= ?2")
        .Bind(1, id)
        .Bind(2, std::int64_t{std::max(game.cost, 0)})
        .Run();
    if (db_.Changes() == 0) return false;
  }
  // Id 0 marks a seat without an account. It is stored as NULL, and RunningGames turns it back
  // into 0.
  auto seat = [](AccountId id) { return id == 0 ? std::optional<std::int64_t>() : std::optional<std::int64_t>(id); };
  try {
    db_.Prepare("INSERT INTO games(id, kind, white_id, black_id, cost, started_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6)")
        .Bind(1, game.id)
        .Bind(2, std::int64_t{static_cast<int>(game.kind)})
        .Bind(3, seat(game.white))
        .Bind(4, seat(game.black))
        .Bind(5, std::int64_t{game.cost})
        .Bind(6, game.startedAt)
        .Run();
  } catch (const sqlite::Error& e) {
    // A game id already in the table returns false, and the charges made above are rolled back.
    if (IsUniqueViolation(e)) return false;
    throw;
  }
  tx.Commit();
  return true;
}

// The finished_at test makes settlement happen at most once: a second call for the same game, or
// one for an unknown id, returns false before any coins or ratings move. Payments, ratings,
// records and the closing of the row are committed together, so an interruption leaves the game
// running and still open to settle.
bool SqliteStore::SettleGame(const std::string& gameId, const std::vector<SeatSettlement>& seats,
                             const std::string& outcome, std::int64_t now) {
  sqlite::Transaction tx(db_);
  auto& find = db_.Prepare("SELECT kind FROM games WHERE id = ?1 AND finished_at IS NULL").Bind(1, gameId);
  if (!find.Step()) return false;
  auto kind = static_cast<GameKind>(find.Int(0));
  find.Reset();
  // Column names come from this fixed table, never from input.
  const char* stats = kind == GameKind::Ranked ? "ranked" : kind == GameKind::Practice ? "practice" : "room";
  // kind selects the counter pair, so a ranked game updates ranked_w or ranked_l. Prepare caches
  // by text, and three kinds with two results add at most six statements.
  std::string win   = std::string("UPDATE profiles SET ") + stats + "_w = MIN(" + stats +
                    "_w + 1, 2147483647) WHERE account_id = ?1";
  std::string lose = std::string("UPDATE profiles SET ") + stats + "_l = MIN(" + stats +
                     "_l + 1, 2147483647) WHERE account_id = ?1";
  for (const SeatSettlement& seat : seats) {
    if (seat.id == 0) continue;
    if (seat.coins > 0) db_.Prepare(kAddCoins).Bind(1, seat.id).Bind(2, std::int64_t{seat.coins}).Run();
    if (seat.rating)
      db_.Prepare(
             "UPDATE profiles SET rating = ?2, rating_deviation = ?3, rating_volatility = ?4,"
             " rated_games = MIN(rated_games + 1, 2147483647) WHERE account_id = ?1")
          .Bind(1, seat.id)
          .Bind(2, static_cast<std::int64_t>(std::llround(std::clamp(seat.rating->rating, 0.0, 1e9))))
          .Bind(3, seat.rating->deviation)
          .Bind(4, seat.rating->volatility)
          .Run();
    // won and lost are separate flags; a seat with neither set keeps its win and loss counts
    // unchanged.
    if (seat.won) db_.Prepare(win).Bind(1, seat.id).Run();
    if (seat.lost) db_.Prepare(lose).Bind(1, seat.id).Run();
  }
  // One seat with a new rating is enough to mark the game as rated, and RatedGameBetween looks
  // only at games marked this way.
  bool rated = std::any_of(seats.begin(), seats.end(), [](const SeatSettlement& s) { return s.rating.has_value(); });
  db_.Prepare("UPDATE games SET finished_at = ?2, outcome = ?3, rated = ?4 WHERE id = ?1")
      .Bind(1, gameId)
      .Bind(2, now)
      .Bind(3, outcome)
      .Bind(4, std::int64_t{rated})
      .Run();
  tx.Commit();
  return true;
}

std::vector<RunningGame> SqliteStore::RunningGames() {
  auto& s = db_.Prepare(
      "SELECT id, kind, white_id, black_id, cost, started_at FROM games WHERE finished_at IS NULL ORDER BY started_at");
  std::vector<RunningGame> out;
  while (s.Step()) {
    RunningGame g;
    g.id        = s.Text(0);
    g.kind      = static_cast<GameKind>(std::clamp<std::int64_t>(s.Int(1), 0, 2));
    g.white     = s.OptInt(2).value_or(0);
    g.black     = s.OptInt(3).value_or(0);
    g.cost      = ClampInt(s.Int(4));
    g.startedAt = s.Int(5);
    out.push_back(std::move(g));
  }
  return out;
}

// Numbers the profiles by rating, with the lower account id first on ties: ratings 1500 for id 7,
// 1500 for id 4 and 1600 for id 9 give the order 9, 4, 7. lb_delta is the new position minus the
// old, so moving from 5 to 3 stores -2 and a climb is negative. A profile ranked for the first
// time gets 0.
bool SqliteStore::SnapshotLeaderboard() {
  sqlite::Transaction tx(db_);
  constexpr const char* kRanked =
      "WITH ranked AS (SELECT account_id, ROW_NUMBER() OVER (ORDER BY rating DESC, account_id) AS pos FROM profiles)";
  // Non-zero deltas count as a change too. After a move from 5 to 3, the next snapshot with the
  // same order must still run to turn -2 into 0; the one after that finds nothing to do and
  // returns false without writing.
  auto& count = db_.Prepare(std::string(kRanked) +
                            " SELECT COUNT(*) FROM ranked JOIN profiles p USING(account_id)"
                            " WHERE p.lb_position != ranked.pos OR p.lb_delta != 0");
  count.Step();
  bool changed = count.Int(0) > 0;
  count.Reset();
  if (!changed) return false;
  db_.Prepare(std::string(kRanked) +
              " UPDATE profiles SET"
              " lb_delta = CASE WHEN profiles.lb_position > 0 THEN ranked.pos - profiles.lb_position ELSE 0 END,"
              " lb_position = ranked.pos"
              " FROM ranked WHERE ranked.account_id = profiles.account_id")
      .Run();
  tx.Commit();
  return true;
}

namespace {
// Shared by RankedAccounts and RankedAccount, which appends its own WHERE clause. ReadListed
// depends on this column order.
constexpr const char* kRankedAccount =
    "SELECT p.account_id, p.rating, p.rated_games, a.username FROM profiles p JOIN accounts a ON a.id = p.account_id";

Ranking::Listed ReadListed(const sqlite::Statement& s) {
  return {s.Int(0), ClampInt(s.Int(1)), ClampInt(s.Int(2)), s.Text(3)};
}
}  // namespace

// Lists each profile in no particular order and without filtering by rated_games; both are left to
// the caller.
std::vector<Ranking::Listed> SqliteStore::RankedAccounts() {
  auto& s = db_.Prepare(kRankedAccount);
  std::vector<Ranking::Listed> out;
  while (s.Step()) out.push_back(ReadListed(s));
  return out;
}

std::optional<Ranking::Listed> SqliteStore::RankedAccount(AccountId id) {
  auto& s = db_.Prepare(std::string(kRankedAccount) + " WHERE p.account_id = ?1").Bind(1, id);
  std::optional<Ranking::Listed> out;
  if (s.Step()) out = ReadListed(s);
  s.Reset();
  return out;
}

// Matches the pair with either one playing white. since is exclusive, and a running game never
// matches because its finished_at is NULL. Keep rated = 1 as a literal: SQLite needs it to see
// that the partial index games_rated_by_white applies.
bool SqliteStore::RatedGameBetween(AccountId a, AccountId b, std::int64_t since) {
  auto& s = db_.Prepare(
                   "SELECT 1 FROM games WHERE rated = 1 AND finished_at > ?3 AND"
                   " ((white_id = ?1 AND black_id = ?2) OR (white_id = ?2 AND black_id = ?1)) LIMIT 1")
                .Bind(1, a)
                .Bind(2, b)
                .Bind(3, since);
  bool found = s.Step();
  s.Reset();
  return found;
}

// Reads the positions stored by SnapshotLeaderboard, while username and rating are current, so
// between snapshots the ratings may not be in descending order. Profiles not yet placed are left
// out. A negative count becomes 0, because SQLite treats a negative LIMIT as no limit.
QXNetwork::Leaderboard SqliteStore::TopPlayers(int count) {
  auto& s = db_.Prepare(
                   "SELECT a.username, p.rating, p.lb_delta, p.lb_position FROM profiles p"
                   " JOIN accounts a ON a.id = p.account_id"
                   " WHERE p.lb_position > 0 ORDER BY p.lb_position LIMIT ?1")
                .Bind(1, std::int64_t{std::max(count, 0)});
  QXNetwork::Leaderboard board;
  while (s.Step()) board.entries.push_back(ReadEntry(s));
  return board;
}

// An account not yet in a snapshot is returned with position 0, whereas TopPlayers leaves it out.
// An unknown id gives a default-constructed entry.
QXNetwork::LeaderboardEntry SqliteStore::PlaceOf(AccountId id) {
  auto& s = db_.Prepare(
                   "SELECT a.username, p.rating, p.lb_delta, p.lb_position FROM profiles p"
                   " JOIN accounts a ON a.id = p.account_id WHERE p.account_id = ?1")
                .Bind(1, id);
  QXNetwork::LeaderboardEntry entry;
  if (s.Step()) entry = ReadEntry(s);
  s.Reset();
  return entry;
}

}  // namespace server
