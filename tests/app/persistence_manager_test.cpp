// Stored keys, raw and JSON reads, write-through, and the end-of-frame notification.
#include <gtest/gtest.h>

#include "persistence_fixture.h"
#include "net/records/Profile.h"

using persistencetest::Fixture;

using PersistenceManagerTest = Fixture;

// The namespace prefix is joined to the name on the way into the store, so a value set as "k" is
// found only under "tolvaran:v9:k". The last check rules out a second copy under the bare name.
TEST_F(PersistenceManagerTest, KeysLiveUnderTheNamespace) {
  EXPECT_EQ(persistence.PersistenceKey("active-user"), "tolvaran:v9:active-user");
  persistence.Set("k", std::string("v"));
  EXPECT_EQ(prefs->GetString("tolvaran:v9:k"), "v");
  EXPECT_FALSE(prefs->HasKey("k"));
}

// A stored empty string must read exactly like a missing key. The first two checks run with
// nothing stored, the later ones with "" in place.
TEST_F(PersistenceManagerTest, NothingOrAnEmptyStringReadsAsAbsent) {
  EXPECT_FALSE(persistence.GetRaw("k"));
  EXPECT_FALSE(persistence.Get("k"));
  StoreRaw("k", "");
  EXPECT_FALSE(persistence.GetRaw("k"));
  EXPECT_FALSE(persistence.Get("k"));
  // The fallback is 1 and 2 rather than zeros, so a match can only come from the argument and not
  // from a default-constructed Stat.
  EXPECT_EQ(persistence.GetValue<QXNetwork::Stat>("k", QXNetwork::Stat{1, 2}), (QXNetwork::Stat{1, 2}));
}

// Comparing the whole text pins the member order and the absence of spaces. The value is then read
// back both as a typed record and as JSON.
TEST_F(PersistenceManagerTest, RecordsAreStoredAsCompactJsonInMemberOrder) {
  persistence.Set("s", QXNetwork::Stat{3, 4});
  EXPECT_EQ(StoredRaw("s"), R"({"wins":3,"loses":4})");
  EXPECT_EQ(persistence.GetValue<QXNetwork::Stat>("s"), (QXNetwork::Stat{3, 4}));
  // An ASSERT, because the next line dereferences the result.
  ASSERT_TRUE(persistence.Get("s"));
  EXPECT_EQ((*persistence.Get("s"))["wins"], 3);
}

// Writes to the same key are not merged: a, b, a and the removal of b give four notifications, and
// a removal reports its key as a write does. The second EndFrame shows that delivered
// notifications are not repeated.
TEST_F(PersistenceManagerTest, ValueUpdatedComesAtTheEndOfTheFrameOncePerWriteInOrder) {
  persistence.Set("a", std::string("1"));
  persistence.Set("b", std::string("2"));
  persistence.Set("a", std::string("3"));
  persistence.Remove("b");
  EXPECT_TRUE(updated.empty());
  EndFrame();
  EXPECT_EQ(updated, (std::vector<std::string>{"a", "b", "a", "b"}));
  EndFrame();
  EXPECT_EQ(updated.size(), 4u);
}

TEST_F(PersistenceManagerTest, ListenersReadTheNewValue) {
  Settings seen;
  // The event carries only the key, so a listener reads the value again through data. The lambda
  // holds a reference to a local, which is why it is unsubscribed before the test returns.
  auto token = UIEvents::Persistence::ValueUpdated().Subscribe([&](std::string key) {
    if (std::string_view(key) == Settings::PersistenceKey) seen = data.settings();
  });
  Settings changed;
  changed.musicVolume = 0.1f;
  changed.themeId = "classic";
  data.settings(changed);
  EXPECT_EQ(seen, Settings{});  // nothing raised during Set
  EndFrame();
  EXPECT_EQ(seen, changed);
  // All the settings share one key, so changing two members in one call raises one notification.
  EXPECT_EQ(updated, (std::vector<std::string>{"app-settings"}));
  UIEvents::Persistence::ValueUpdated().Unsubscribe(token);
}

TEST_F(PersistenceManagerTest, WritesAreFlushedBeforeSetReturns) {
  // Forwards storage to an in-memory store and counts flushes, so the test sees when a write is
  // pushed out and not just that it happened.
  struct CountingStore : engine::Preferences {
    std::unique_ptr<engine::Preferences> inner = engine::Preferences::InMemory();
    int flushes = 0;
    std::optional<std::string> GetString(const std::string& k) const override { return inner->GetString(k); }
    void SetString(const std::string& k, const std::string& v) override { inner->SetString(k, v); }
    void DeleteKey(const std::string& k) override { inner->DeleteKey(k); }
    bool HasKey(const std::string& k) const override { return inner->HasKey(k); }
    void Flush() override { ++flushes; }
  } store;
  // The scheduler drops every task, so a flush left to the end of the frame would never be
  // counted.
  PersistenceManager p(store, [](std::function<void()>) {});
  p.Set("a", std::string("x"));
  EXPECT_EQ(store.flushes, 1);
  p.Remove("a");
  EXPECT_EQ(store.flushes, 2);
  EXPECT_FALSE(store.HasKey("tolvaran:v9:a"));
}

// The queued task outlives the manager that made it, because it was moved into endOfFrame. It must
// therefore carry the key itself and not reach back into the manager when it runs.
TEST_F(PersistenceManagerTest, ANotificationQueuedBeforeTheManagerGoesStillArrives) {
  {
    PersistenceManager shortLived(*prefs, [this](std::function<void()> task) { endOfFrame.push_back(std::move(task)); });
    shortLived.Set("gone", std::string("x"));
  }
  EndFrame();
  EXPECT_EQ(updated, (std::vector<std::string>{"gone"}));
}

// `what` becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct MalformedCase {
  const char* what;
  const char* text;
};

// Fixture already brings in ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PersistenceMalformed : public Fixture, public ::testing::WithParamInterface<MalformedCase> {};

// Reading bad text yields the default but is not a write: the stored text stays as it was and no
// notification is queued.
TEST_P(PersistenceMalformed, ReadsTheDefaultAndLeavesTheStoredTextAlone) {
  StoreRaw("costs-data", GetParam().text);
  StoreRaw("app-settings", GetParam().text);
  StoreRaw("offline-stats-delta", GetParam().text);
  EXPECT_EQ(data.costs(), QXNetwork::CostsData::DefaultData());
  EXPECT_EQ(data.settings(), Settings::defaultSettings());
  EXPECT_EQ(data.cachedOfflineStats(), QXNetwork::OfflineStats{});
  // Without a fallback the result is empty, which lets a caller tell unreadable data from real
  // statistics that are all zero.
  EXPECT_FALSE(persistence.GetValue<QXNetwork::OfflineStats>("offline-stats-delta"));
  EXPECT_EQ(StoredRaw("costs-data"), GetParam().text);
  EXPECT_EQ(StoredRaw("app-settings"), GetParam().text);
  EXPECT_TRUE(updated.empty());
  // Notifications wait for the end of the frame, so the list has to be checked again after one.
  EndFrame();
  EXPECT_TRUE(updated.empty());
}

// The cases run from text that does not parse, through valid JSON that is not an object, to an
// object whose members have the wrong types and bytes that are not valid UTF-8.
INSTANTIATE_TEST_SUITE_P(Cases, PersistenceMalformed,
                         ::testing::Values(MalformedCase{"not_json", "{\"game\":"}, MalformedCase{"array", "[1,2]"},
                                           MalformedCase{"number", "42"}, MalformedCase{"text", "\"modern\""},
                                           MalformedCase{"null", "null"},
                                           MalformedCase{"wrong_member_types",
                                                         R"({"game":7,"version":"4","level0":[],"themeId":3})"},
                                           MalformedCase{"binary", "\xff\xfe{"}),
                         [](const auto& info) { return std::string(info.param.what); });

// Unreadable statistics count as none, so recording starts from zeros. A Single0 game recorded
// with false adds one win to level0, and the full record replaces the garbage.
TEST_F(PersistenceManagerTest, AMalformedValueIsReplacedByTheNextWrite) {
  StoreRaw("offline-stats-delta", "garbage");
  ZKGameMode mode{};
  mode.gameType = eGameType_Single0;
  data.RecordStat(mode, false);
  EXPECT_EQ(StoredRaw("offline-stats-delta"), R"({"level0":{"wins":1,"loses":0},"level1":{"wins":0,"loses":0},)"
                                              R"("level2":{"wins":0,"loses":0},"level3":{"wins":0,"loses":0},)"
                                              R"("level4":{"wins":0,"loses":0}})");
}
