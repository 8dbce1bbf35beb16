/*
 * Runs SqliteStore against a real database file in a temporary directory: accounts and tokens,
 * coin credits, statistics, leaderboard snapshots, and what happens when a file is opened. Time is
 * passed in as plain seconds, so elapsed periods are exact and no test waits. Most checks write
 * through one store method and read back through LoadAccount or LoadProfile. Where the store's own
 * methods are not enough, a test opens the same path with the SQLite C API, or closes the store
 * first and works on the file.
 */
#include "server/SqliteStore.h"
#include "server/Token.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace server;

namespace {

// Accounts start at this fixed second, so a claim at kT0 + n has waited exactly n seconds.
constexpr std::int64_t kT0 = 1'700'000'000;

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random suffix keeps test processes that run at the same time out of each other's
    // directory.
    dir_ = std::filesystem::temp_directory_path() /
           ("vesk-store-" + RandomHex(6));
    std::filesystem::create_directories(dir_);
    path_  = (dir_ / "server.db").string();
    store_ = std::make_unique<SqliteStore>(path_);
  }
  void TearDown() override {
    // The store has the database open, so it goes before its directory is removed.
    store_.reset();
    std::filesystem::remove_all(dir_);
  }

  // Uids and token are random, so of the values the store keeps unique only the name can collide
  // between two calls. The clear token is dropped here; tests that need it build their own
  // NewGuest.
  AccountId Guest(const std::string& name, int coins = 300, int rating = 1500) {
    NewGuest g{RandomUid(), RandomUid(), name, HashToken(GenerateToken()), coins, rating, kT0};
    return store_->CreateGuest(g);
  }

  std::filesystem::path        dir_;
  std::string                  path_;
  std::unique_ptr<SqliteStore> store_;
};

// The defaults pay 10 coins for every 4 hours waited (14400 seconds), up to 6 stacks, so 60 coins
// at most.
QXNetwork::Configuration::DailyReward Rule(int coins = 10, int stacks = 6, std::int64_t interval = 14400) {
  QXNetwork::Configuration::DailyReward r;
  r.stackValue.coins = coins;
  r.maxStacks        = stacks;
  r.interval         = interval;
  return r;
}

}  // namespace

TEST_F(StoreTest, GuestHasAccountProfileAndToken) {
  std::string token = GenerateToken();
  NewGuest    g{"acc-1", "prof-1", "Guest000001", HashToken(token), 300, 1500, kT0};
  AccountId   id = store_->CreateGuest(g);

  EXPECT_EQ(store_->FindByTokenHash(HashToken(token)), id);
  EXPECT_EQ(store_->FindByTokenHash(HashToken(GenerateToken())), std::nullopt);
  // The clear token is not a key.
  EXPECT_EQ(store_->FindByTokenHash(token), std::nullopt);

  auto account = store_->LoadAccount(id);
  ASSERT_TRUE(account);
  EXPECT_EQ(account->uid, "acc-1");
  EXPECT_EQ(account->username, "Guest000001");
  EXPECT_TRUE(account->guest);
  EXPECT_EQ(account->auth.email, std::nullopt);

  auto profile = store_->LoadProfile(id);
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->uid, "prof-1");
  EXPECT_EQ(profile->coins, 300);
  EXPECT_EQ(profile->rating, 1500);
  // The reward timer starts when the account is created, not at the first claim.
  ASSERT_TRUE(profile->dailyRewardTimestamp);
  EXPECT_EQ(profile->dailyRewardTimestamp->Seconds().time_since_epoch().count(), kT0);
}

TEST_F(StoreTest, ClearTokenNeverReachesTheFile) {
  std::string token = GenerateToken();
  store_->CreateGuest(NewGuest{"a", "p", "Guest1", HashToken(token), 0, 0, kT0});
  // Closing the store first lets SQLite finish with the file, and the loop then reads everything
  // in the directory, side files included.
  store_.reset();
  std::string bytes;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    std::ifstream in(entry.path(), std::ios::binary);
    bytes.append(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(bytes.find(token), std::string::npos);
  // Finding the hash proves that the bytes read hold the stored row; without it, the check above
  // would also pass on an empty read.
  EXPECT_NE(bytes.find(HashToken(token)), std::string::npos);
}

TEST_F(StoreTest, CollidingGeneratedValuesRaiseConflict) {
  Guest("Guest1");
  EXPECT_THROW(Guest("guest1"), StoreConflict);  // names are unique ignoring case
  NewGuest g{"x", "y", "Guest2", "h", 0, 0, kT0};
  store_->CreateGuest(g);
  // The new name leaves only the uids and the token hash to collide, so the conflict cannot come
  // from the username.
  g.username = "Guest3";
  EXPECT_THROW(store_->CreateGuest(g), StoreConflict);  // same uid and token hash
  // A refused guest leaves nothing behind: its name is still free.
  AccountId other = Guest("Guest4");
  EXPECT_EQ(store_->SetUsername(other, "Guest3"), StoreOutcome::Ok);
}

TEST_F(StoreTest, UsernamesAreUniqueIgnoringCase) {
  AccountId a = Guest("Guest1"), b = Guest("Guest2");
  EXPECT_EQ(store_->SetUsername(a, "Alice"), StoreOutcome::Ok);
  EXPECT_EQ(store_->SetUsername(b, "ALICE"), StoreOutcome::UsernameTaken);
  EXPECT_EQ(store_->SetUsername(a, "alice"), StoreOutcome::Ok);  // own name, other case
  EXPECT_EQ(store_->LoadAccount(a)->username, "alice");
  EXPECT_EQ(store_->SetUsername(9999, "Bob"), StoreOutcome::NotFound);
}

TEST_F(StoreTest, RegistrationOutcomes) {
  AccountId a = Guest("Guest1"), b = Guest("Guest2"), c = Guest("Guest3");
  EXPECT_EQ(store_->Register(a, {"Alice", "alice@example.org", "$argon2id$x"}), StoreOutcome::Ok);
  auto account = store_->LoadAccount(a);
  EXPECT_FALSE(account->guest);
  EXPECT_EQ(account->username, "Alice");
  EXPECT_EQ(account->auth.email, "alice@example.org");

  // The name and email here are both free, so the refusal comes from the account's state alone.
  EXPECT_EQ(store_->Register(a, {"Alice2", "a2@example.org", "h"}), StoreOutcome::AlreadyRegistered);
  EXPECT_EQ(store_->Register(b, {"alice", "b@example.org", "h"}), StoreOutcome::UsernameTaken);
  // Emails are compared without regard to case, as usernames are.
  EXPECT_EQ(store_->Register(b, {"Bob", "ALICE@example.org", "h"}), StoreOutcome::EmailTaken);
  EXPECT_TRUE(store_->LoadAccount(b)->guest);  // a refusal changes nothing
  EXPECT_EQ(store_->Register(c, {"Carol", "c@example.org", "h"}), StoreOutcome::Ok);
  EXPECT_EQ(store_->Register(4242, {"Dan", "d@example.org", "h"}), StoreOutcome::NotFound);
}

// Only whole intervals pay. 8h30 is 30600 seconds, which holds two full 14400-second stacks, so 20
// coins; 30h holds seven, cut to six, so 60.
TEST_F(StoreTest, DailyRewardCreditsWholeStacksAndRestartsTheTimer) {
  struct Case {
    const char*  name;
    std::int64_t elapsed;
    int          credited;
  } cases[] = {
      {"3h59", 4 * 3600 - 60, 0},
      {"4h", 4 * 3600, 10},
      {"8h30", 8 * 3600 + 1800, 20},
      {"30h caps at six stacks", 30 * 3600, 60},
  };
  for (const auto& c : cases) {
    AccountId id = Guest(std::string("G") + RandomHex(4), 100);
    EXPECT_EQ(store_->ClaimDailyReward(id, kT0 + c.elapsed, Rule()), c.credited) << c.name;
    auto p = store_->LoadProfile(id);
    EXPECT_EQ(p->coins, 100 + c.credited) << c.name;
    // A paid claim restarts the timer at the claim time, so the half hour left over from 8h30 is
    // lost. A claim that pays nothing keeps the old start, so asking too early costs the player no
    // waiting time.
    std::int64_t expectedStart = c.credited > 0 ? kT0 + c.elapsed : kT0;
    EXPECT_EQ(p->dailyRewardTimestamp->Seconds().time_since_epoch().count(), expectedStart) << c.name;
  }
}

TEST_F(StoreTest, DailyRewardWithoutUsableIntervalPaysNothing) {
  AccountId id = Guest("G1", 100);
  EXPECT_EQ(store_->ClaimDailyReward(id, kT0 + 86400, Rule(10, 6, 0)), 0);
  EXPECT_EQ(store_->ClaimDailyReward(id, kT0 + 86400, Rule(10, 6, -5)), 0);
  EXPECT_EQ(store_->ClaimDailyReward(id, kT0 - 86400, Rule()), 0);  // clock went back
  EXPECT_EQ(store_->LoadProfile(id)->coins, 100);
  // An unknown account gives nullopt, which callers can tell from 0, a known account with nothing
  // due.
  EXPECT_EQ(store_->ClaimDailyReward(4242, kT0, Rule()), std::nullopt);
}

TEST_F(StoreTest, CoinsStopAtTheLargestInt) {
  AccountId id = Guest("G1", 2147483000);
  // A day holds six stacks of 1000, and the call reports all 6000, although only 647 more coins
  // fit below the limit. The balance stops there instead of wrapping to a negative number.
  EXPECT_EQ(store_->ClaimDailyReward(id, kT0 + 86400, Rule(1000)), 6000);
  EXPECT_EQ(store_->LoadProfile(id)->coins, 2147483647);
}

TEST_F(StoreTest, VideoAdIsCreditedOncePerId) {
  AccountId a = Guest("G1", 0), b = Guest("G2", 0);
  EXPECT_TRUE(store_->CreditVideoAd(a, "ad-1", 20, kT0));
  // The id decides, not the time: the same ad five seconds later is still a repeat and adds
  // nothing.
  EXPECT_FALSE(store_->CreditVideoAd(a, "ad-1", 20, kT0 + 5));
  EXPECT_TRUE(store_->CreditVideoAd(a, "ad-2", 20, kT0));
  EXPECT_TRUE(store_->CreditVideoAd(b, "ad-1", 20, kT0));  // ids belong to one account
  EXPECT_EQ(store_->LoadProfile(a)->coins, 40);
  EXPECT_EQ(store_->LoadProfile(b)->coins, 20);
  EXPECT_FALSE(store_->CreditVideoAd(4242, "ad-1", 20, kT0));
}

TEST_F(StoreTest, OfflineStatsAccumulate) {
  AccountId               id = Guest("G1");
  QXNetwork::OfflineStats d;
  d.level0 = {2, 1};
  d.level4 = {0, 3};
  EXPECT_TRUE(store_->AddOfflineStats(id, d, 10));
  EXPECT_TRUE(store_->AddOfflineStats(id, d, 20));
  // The clock holds the time given with the latest addition, 20, and not a sum or the first value.
  EXPECT_EQ(store_->OfflineClock(id), 20);
  auto p = store_->LoadProfile(id);
  // The values are added, not replaced: two additions of {2, 1} give {4, 2}.
  EXPECT_EQ(p->offlineStats.level0, (QXNetwork::Stat{4, 2}));
  EXPECT_EQ(p->offlineStats.level4, (QXNetwork::Stat{0, 6}));
  EXPECT_EQ(p->offlineStats.level2, (QXNetwork::Stat{0, 0}));
  EXPECT_FALSE(store_->AddOfflineStats(4242, d, 30));
  EXPECT_FALSE(store_->OfflineClock(4242));
}

TEST_F(StoreTest, LeaderboardPositionsAndDeltasComeFromSnapshots) {
  AccountId a = Guest("Ann", 0, 1500), b = Guest("Ben", 0, 1600), c = Guest("Cat", 0, 1400);
  // Position 0 means not placed; real positions start at 1.
  EXPECT_EQ(store_->PlaceOf(a).position, 0);  // no snapshot yet
  EXPECT_TRUE(store_->SnapshotLeaderboard());
  auto top = store_->TopPlayers(10);
  ASSERT_EQ(top.entries.size(), 3u);
  EXPECT_EQ(top.entries[0].username, "Ben");
  EXPECT_EQ(top.entries[0].position, 1);
  EXPECT_EQ(top.entries[2].username, "Cat");
  EXPECT_EQ(top.entries[0].delta, 0);  // first placing is not a move
  // Ratings are unchanged and the deltas are already 0, so there is nothing to record. The last
  // snapshot of this test differs: no rating moved there either, but the old deltas still had to
  // be cleared.
  EXPECT_FALSE(store_->SnapshotLeaderboard());

  // Cat overtakes both.
  sqlite3* raw = nullptr;
  // The rating is changed through a second connection, so the next snapshot must take it from the
  // database.
  ASSERT_EQ(sqlite3_open(path_.c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, "UPDATE profiles SET rating = 1700 WHERE rating = 1400", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  EXPECT_TRUE(store_->SnapshotLeaderboard());
  EXPECT_EQ(store_->PlaceOf(c).position, 1);
  // A delta is the new position minus the old, so moving up is negative: Cat goes from 3 to 1,
  // giving -2, while Ben (1 to 2) and Ann (2 to 3) each get 1.
  EXPECT_EQ(store_->PlaceOf(c).delta, -2);
  EXPECT_EQ(store_->PlaceOf(b).delta, 1);
  EXPECT_EQ(store_->PlaceOf(a).delta, 1);
  EXPECT_EQ(store_->TopPlayers(1).entries.size(), 1u);
  // Nothing moved since: the deltas return to 0.
  EXPECT_TRUE(store_->SnapshotLeaderboard());
  EXPECT_EQ(store_->PlaceOf(c).delta, 0);
}

TEST_F(StoreTest, DataSurvivesReopenAndSchemaIsVersioned) {
  std::string token = GenerateToken();
  AccountId   id    = store_->CreateGuest(NewGuest{"a", "p", "Guest1", HashToken(token), 77, 1500, kT0});
  EXPECT_EQ(store_->schemaVersion(), SqliteStore::kSchemaVersion);
  // The new store is constructed before the assignment destroys the old one, so the file is
  // briefly open in both.
  store_ = std::make_unique<SqliteStore>(path_);
  EXPECT_EQ(store_->FindByTokenHash(HashToken(token)), id);
  EXPECT_EQ(store_->LoadProfile(id)->coins, 77);
}

TEST_F(StoreTest, NewerSchemaIsRefused) {
  store_.reset();
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &raw), SQLITE_OK);
  // SQLite keeps user_version in the file itself, which makes this database look as if a later
  // schema had written it.
  sqlite3_exec(raw, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
  sqlite3_close(raw);
  EXPECT_THROW(SqliteStore{path_}, std::runtime_error);
}

// The edges of the division: 14399 seconds is one short of a stack, and ten days would be 60
// stacks but is capped at 6. Zero or negative intervals, negative elapsed time and a cap of 0 all
// give 0.
TEST(DailyRewardStacks, Table) {
  struct Case {
    std::int64_t elapsed;
    int          stacks, maxStacks;
    std::int64_t interval;
  } cases[] = {
      {0, 0, 6, 14400},         {14399, 0, 6, 14400}, {14400, 1, 6, 14400}, {86400, 6, 6, 14400},
      {10 * 86400, 6, 6, 14400}, {100, 0, 6, 0},      {100, 0, 6, -1},      {-50, 0, 6, 10},
      {100, 0, 0, 10},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DailyRewardStacks(c.elapsed, Rule(10, c.maxStacks, c.interval)), c.stacks) << c.elapsed;
}

// Taking any of these for a new, empty store would make every player a new guest.
TEST_F(StoreTest, FilesThatAreNotOurDatabaseAreRefusedAtStart) {
  store_.reset();
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    bool        init;
    bool        opens;
  };
  // Returns a function that writes the given text. Capturing the bare pointer is enough because
  // the callers pass string literals, which live as long as the program. Opening the stream
  // creates the file even when the text is empty.
  auto write = [](const char* bytes) {
    return [bytes](const std::string& p) { std::ofstream(p, std::ios::binary) << bytes; };
  };
  // Builds a valid SQLite database with a table the store does not know, so it can only be refused
  // for its contents.
  auto foreign = [](const std::string& p) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &raw), SQLITE_OK);
    sqlite3_exec(raw, "CREATE TABLE notes(text)", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
  };
  // A missing file may be created without the flag, but an empty file that already exists needs
  // it. The flag does not help with files that hold something else.
  const Case cases[] = {
      {"missing file", [](const std::string&) {}, false, true},
      {"empty file", write(""), false, false},
      {"empty file with --init", write(""), true, true},
      {"not a database", write("hello, this is not SQLite at all, not even close to it!!"), true, false},
      {"another program's tables", foreign, false, false},
      {"another program's tables with --init", foreign, true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets its own path, so no case finds a file left by another.
    std::string p = (dir_ / ("case" + std::to_string(++n) + ".db")).string();
    c.make(p);
    if (c.opens) {
      EXPECT_NO_THROW(SqliteStore(p, c.init)) << c.name;
      // The store from the line above was a temporary and is closed by now. Opening again without
      // the flag shows that the first opening left a complete schema behind.
      EXPECT_EQ(SqliteStore(p).schemaVersion(), SqliteStore::kSchemaVersion) << c.name << ": then opens as ours";
    } else {
      EXPECT_THROW(SqliteStore(p, c.init), std::runtime_error) << c.name;
    }
  }
}
