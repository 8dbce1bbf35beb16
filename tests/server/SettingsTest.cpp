/*
 * Checks how a JSON object is laid over ServerSettings and that the help text agrees with it.
 * Valid input must change the members it names and leave their neighbours alone, nested ones
 * included, while bad input must throw an error that mentions the member at fault. The last test
 * works from the text of SettingsHelp() itself, feeding each plain default it prints back through
 * ApplySettingsJson, so a setting that is listed but not accepted fails there.
 */
#include "server/Settings.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace server;

TEST(Settings, FileValuesOverlayTheDefaults) {
  ServerSettings s;
  ApplySettingsJson(Json::parse(R"({"starting_coins": 900,
      "configuration": {"daily_reward": {"interval": 60}},
      "costs": {"game": {"room": {"coins": 5}}}})"),
                    s);
  EXPECT_EQ(s.startingCoins, 900);
  EXPECT_EQ(s.configuration.dailyReward.interval, 60);
  // Members not named keep their defaults, nested ones too.
  EXPECT_EQ(s.configuration.dailyReward.maxStacks, 6);
  EXPECT_EQ(s.configuration.dailyReward.stackValue.coins, 10);
  EXPECT_EQ(s.configuration.rankings, (std::vector<std::int32_t>{400, 1200, 2000, 3300}));
  EXPECT_EQ(s.costs.game.room.coins, 5);
  EXPECT_EQ(s.costs.game.ranked.coins, 60);
}

TEST(Settings, DefaultsLetANewPlayerEnterSeveralRankedGames) {
  ServerSettings s;
  // With the ranked cost of 60 checked above, three games need at least 180 starting coins.
  EXPECT_GE(s.startingCoins, 3 * s.costs.game.ranked.coins);
  EXPECT_GT(s.configuration.videoAds.reward.coins, 0);
}

TEST(Settings, WrongValuesAreRefusedByName) {
  struct Case {
    const char* json;
    const char* mentions;
  } cases[] = {
      {R"([])", "object"},
      {R"({"startin_coins": 1})", "startin_coins"},
      {R"({"starting_coins": -1})", "starting_coins"},
      {R"({"starting_coins": "many"})", "starting_coins"},
      {R"({"port": 70000})", "port"},
      {R"({"configuration": {"daily_reward": {"interval": "soon"}}})", "interval"},
      {R"({"costs": 3})", "costs"},
  };
  for (const auto& c : cases) {
    // A new object for each case keeps values from one case out of the next.
    ServerSettings s;
    try {
      ApplySettingsJson(Json::parse(c.json), s);
      ADD_FAILURE() << c.json << " was accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}

// --help and the settings file read one list: each setting --help names is taken by the
// file, with the default --help shows.
TEST(Settings, EverySettingTheHelpListsIsTakenWithItsDefault) {
  std::istringstream help(SettingsHelp());
  std::string        line;
  int                listed = 0;
  while (std::getline(help, line)) {
    auto open = line.find(" ("), close = line.find("): ");
    ASSERT_NE(open, std::string::npos) << line;
    ASSERT_NE(close, std::string::npos) << line;
    // For a line "  port (80): text", open is 6 and close is 10, so name is "port" and shown is
    // "80".
    std::string name = line.substr(2, open - 2), shown = line.substr(open + 2, close - open - 2);
    ++listed;
    if (shown == "{...}") continue;  // records: their members are checked above
    ServerSettings s;
    EXPECT_NO_THROW(ApplySettingsJson(Json{{name, Json::parse(shown)}}, s)) << name;
  }
  // Without this, an empty help text would skip the loop and pass.
  EXPECT_GT(listed, 0);
  EXPECT_NE(SettingsHelp().find("max_connections ("), std::string::npos);
  EXPECT_NE(SettingsHelp().find("max_video_ads_per_day ("), std::string::npos);
  ServerSettings s;
  ApplySettingsJson(Json::parse(R"({"max_video_ads_per_day": 3, "max_connections_per_address": 2})"), s);
  EXPECT_EQ(s.maxVideoAdsPerDay, 3);
  EXPECT_EQ(s.maxConnectionsPerAddress, 2u);
}
