// The stored records of the data manager, RecordStat and the settings migrations.
#include <gtest/gtest.h>

#include <stdexcept>

#include "persistence_fixture.h"
#include "app/persistence/Migration.h"

using persistencetest::Fixture;

using DataManagerTest = Fixture;

TEST_F(DataManagerTest, NothingStoredReadsTheDefaults) {
  EXPECT_EQ(data.configuration(), QXNetwork::Configuration::DefaultConfiguration());
  EXPECT_EQ(data.costs(), QXNetwork::CostsData::DefaultData());
  EXPECT_EQ(data.leaderboards(), QXNetwork::LeaderboardData{});
  EXPECT_EQ(data.cachedOfflineStats(), QXNetwork::OfflineStats{});
  EXPECT_TRUE(data.pendingVideoAds().empty());
  Settings s = data.settings();
  EXPECT_EQ(s.version, 4);
  EXPECT_FALSE(s.didSelectLanguage);
  EXPECT_EQ(s.musicVolume, 0.5f);
  EXPECT_EQ(s.sfxVolume, 0.75f);
  EXPECT_EQ(s.themeId, "modern");
  // Reading falls back to the defaults without storing them, so the key is still absent
  // afterwards.
  EXPECT_TRUE(prefs->GetString("tolvaran:v9:app-settings") == std::nullopt);
}

// Writes five records, then checks them through the getters and two of them as raw text. The
// stored JSON is compact with a fixed member order, and 0.2f appears as 0.2, not with the digits
// of a widened double.
TEST_F(DataManagerTest, PropertiesRoundTripUnderTheirKeys) {
  QXNetwork::Configuration config;
  config.rankings = {1, 2};
  config.dailyReward.interval = 60;
  data.configuration(config);
  QXNetwork::CostsData costs;
  costs.game.ranked = {5, 0.99f};
  data.costs(costs);
  QXNetwork::LeaderboardData board;
  board.global.entries.push_back({"a", 1, 0, 1});
  data.leaderboards(board);
  data.pendingVideoAds({"ad-1", "ad-2"});
  Settings settings;
  settings.didSelectLanguage = true;
  settings.sfxVolume = 0.2f;
  data.settings(settings);

  EXPECT_EQ(data.configuration(), config);
  EXPECT_EQ(data.costs(), costs);
  EXPECT_EQ(data.leaderboards(), board);
  EXPECT_EQ(data.pendingVideoAds(), (std::vector<std::string>{"ad-1", "ad-2"}));
  EXPECT_EQ(data.settings(), settings);
  EXPECT_EQ(StoredRaw("pending-video-ad-ids"), R"({"ids":["ad-1","ad-2"]})");
  EXPECT_EQ(StoredRaw("app-settings"),
            R"({"version":4,"didSelectLanguage":true,"musicVolume":0.5,"sfxVolume":0.2,"themeId":"modern"})");
  // Notifications wait for the end of the frame and then come once per written key, in the order
  // of the writes.
  EndFrame();
  EXPECT_EQ(updated, (std::vector<std::string>{"configuration", "costs-data", "leaderboard-data",
                                               "pending-video-ad-ids", "app-settings"}));
}

// The defaults stand in for a whole missing record, not for members missing inside a stored one.
// Here musicVolume reads 0 rather than 0.5 and version 0 rather than 4, while the unknown member
// is ignored.
TEST_F(DataManagerTest, MissingStoredMembersReadAsZeroNotAsTheDefault) {
  StoreRaw("costs-data", R"({"game":{"ranked":{"coins":1}}})");
  QXNetwork::CostsData costs = data.costs();
  EXPECT_EQ(costs.game.ranked.coins, 1);
  EXPECT_EQ(costs.game.practice, QXNetwork::Cost{});
  StoreRaw("app-settings", R"({"themeId":"classic","unknown":1})");
  Settings s = data.settings();
  EXPECT_EQ(s.version, 0);
  EXPECT_EQ(s.musicVolume, 0.0f);
  EXPECT_EQ(s.themeId, "classic");
}

TEST_F(DataManagerTest, ReturnedValuesAreTheCallersOwn) {
  std::vector<std::string> ids = data.pendingVideoAds();
  // Changing the returned list must reach neither the store nor the shared default; only the
  // setter makes the change visible.
  ids.push_back("ad-9");
  EXPECT_TRUE(data.pendingVideoAds().empty());
  data.pendingVideoAds(ids);
  EXPECT_EQ(data.pendingVideoAds(), (std::vector<std::string>{"ad-9"}));
  data.pendingVideoAds(PendingVideoAds::Empty().ids);
  EXPECT_TRUE(data.pendingVideoAds().empty());
  // Writing an empty list stores an empty list; it does not remove the key.
  EXPECT_EQ(StoredRaw("pending-video-ad-ids"), R"({"ids":[]})");
  EXPECT_TRUE(PendingVideoAds::Empty().ids.empty());
}

// GetValue() tells an absent record from a stored one, while the data manager's getter turns
// absence into zeros.
TEST_F(DataManagerTest, RemovedDeltaReadsAsZerosAndAbsentWithoutADefault) {
  data.cachedOfflineStats(QXNetwork::OfflineStats{{1, 1}, {}, {}, {}, {}});
  EXPECT_TRUE(persistence.GetValue<QXNetwork::OfflineStats>("offline-stats-delta"));
  persistence.Remove("offline-stats-delta");
  EXPECT_EQ(data.cachedOfflineStats(), QXNetwork::OfflineStats{});
  EXPECT_FALSE(persistence.GetValue<QXNetwork::OfflineStats>("offline-stats-delta"));
}

// The game type picks one of five slots, Single0 the first and Single4 the last. True raises the
// second number, so Single3 turns {7, 8} into {7, 9}; false raises the first, so Single0 turns {1,
// 2} into {2, 2}.
TEST_F(DataManagerTest, RecordStatCountsInTheSlotOfTheDifficulty) {
  data.cachedOfflineStats(QXNetwork::OfflineStats{{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}});
  ZKGameMode mode{};
  mode.gameType = eGameType_Single3;
  data.RecordStat(mode, true);
  EXPECT_EQ(data.cachedOfflineStats(), (QXNetwork::OfflineStats{{1, 2}, {3, 4}, {5, 6}, {7, 9}, {9, 10}}));
  mode.gameType = eGameType_Single0;
  data.RecordStat(mode, false);
  mode.gameType = eGameType_Single4;
  data.RecordStat(mode, false);
  EXPECT_EQ(data.cachedOfflineStats(), (QXNetwork::OfflineStats{{2, 2}, {3, 4}, {5, 6}, {7, 9}, {10, 10}}));
}

// Types without a slot throw, and the message holds the parameter name, a reason and the numeric
// value. The refusal comes before any write, so no record is stored and no notification follows
// even at the end of the frame.
TEST_F(DataManagerTest, RecordStatRefusesOtherGameTypesAndWritesNothing) {
  for (eGameType type : {eGameType_Undefined, eGameType_Local, eGameType_Online, eGameType_Spectate,
                         static_cast<eGameType>(6), eGameType_Single}) {
    ZKGameMode mode{};
    mode.gameType = type;
    try {
      data.RecordStat(mode, true);
      ADD_FAILURE() << "accepted game type " << type;
    } catch (const std::invalid_argument& e) {
      std::string message = e.what();
      EXPECT_NE(message.find("gameType"), std::string::npos);
      EXPECT_NE(message.find("unexpected game mode"), std::string::npos);
      EXPECT_NE(message.find(std::to_string(static_cast<int>(type))), std::string::npos);
    }
  }
  EXPECT_FALSE(StoredRaw("offline-stats-delta"));
  EndFrame();
  EXPECT_TRUE(updated.empty());
}

class MigrationTest : public Fixture {
 protected:
  // The base class is constructed before this member, so data is ready when the manager receives
  // it.
  MigrationManager migrations{data};
};

TEST_F(MigrationTest, HoldsOneThemeMigrationForVersionOne) {
  ASSERT_EQ(migrations.migrations.size(), 1u);
  EXPECT_NE(dynamic_cast<ThemeMigration*>(migrations.migrations[0].get()), nullptr);
  EXPECT_EQ(migrations.migrations[0]->affectedVersion, 1);
}

// With nothing stored the settings already read as version 4, so Setup() has nothing to upgrade
// and must not store the defaults.
TEST_F(MigrationTest, FirstRunWritesNothing) {
  migrations.Setup();
  EXPECT_FALSE(StoredRaw("app-settings"));
  EndFrame();
  EXPECT_TRUE(updated.empty());
}

// The theme is replaced and the version raised, while the stored music volume survives. The
// missing sfxVolume is read as 0 and then written back as 0.0, so it does not get the default of
// 0.75.
TEST_F(MigrationTest, VersionOneGoesBackToTheModernTheme) {
  StoreRaw("app-settings", R"({"version":1,"themeId":"wooden","musicVolume":0.2})");
  migrations.Setup();
  Settings s = data.settings();
  EXPECT_EQ(s.version, 4);
  EXPECT_EQ(s.themeId, "modern");
  EXPECT_EQ(s.musicVolume, 0.2f);
  EXPECT_EQ(s.sfxVolume, 0.0f);
  EXPECT_FALSE(s.didSelectLanguage);
  EXPECT_EQ(StoredRaw("app-settings"),
            R"({"version":4,"didSelectLanguage":false,"musicVolume":0.2,"sfxVolume":0.0,"themeId":"modern"})");
}

// The one migration applies to version 1, so these records keep their theme and other values and
// only the version number moves to 4. Each round overwrites the record left by the one before.
TEST_F(MigrationTest, OtherOldVersionsOnlyGetTheCurrentVersion) {
  for (int version : {0, 2, 3}) {
    Settings old;
    old.version = version;
    old.themeId = "classic";
    old.didSelectLanguage = true;
    old.sfxVolume = 0.3f;
    data.settings(old);
    migrations.Setup();
    Settings expected = old;
    expected.version = 4;
    EXPECT_EQ(data.settings(), expected) << version;
  }
}

TEST_F(MigrationTest, CurrentVersionIsLeftUntouched) {
  StoreRaw("app-settings", R"({"version":4,"themeId":"classic"})");
  migrations.Setup();
  // The raw text is compared because a rewrite would add the missing members, so even a write of
  // equal values would show.
  EXPECT_EQ(StoredRaw("app-settings"), R"({"version":4,"themeId":"classic"})");
  EndFrame();
  EXPECT_TRUE(updated.empty());
}

// Text that cannot be parsed makes Setup() neither throw nor overwrite it; the broken record stays
// until something stores new settings.
TEST_F(MigrationTest, MalformedStoredSettingsAreLeftForTheNextWrite) {
  StoreRaw("app-settings", "{broken");
  migrations.Setup();
  EXPECT_EQ(StoredRaw("app-settings"), "{broken");
}
