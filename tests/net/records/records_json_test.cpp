// Wire mapping of the server records: names, order, defaults, unknown members, types.
#include <gtest/gtest.h>

#include <limits>

#include "net/records/Records.h"

using namespace QXNetwork;

namespace {

// Sets a value in each kind of member: text, integers, a timestamp with a fraction, and one entry
// in each nested statistics block. Wins and losses differ, so swapped members would show.
Profile SampleProfile() {
  Profile p;
  p.uid = "p-1";
  p.rating = 1500;
  p.coins = 240;
  p.dailyRewardTimestamp = DateTime::Parse("2024-05-01T10:30:05.25Z");
  p.offlineStats.level2 = {3, 1};
  p.onlineStats.ranked = {7, 8};
  return p;
}

}  // namespace

// Compares complete texts, so the order and the presence of each member count as well as the
// values. Unset texts are written as null, while numbers and flags appear with their defaults.
TEST(RecordJson, WritesEveryMemberInDeclarationOrderWithNullTexts) {
  Account account;
  account.username = "ana";
  EXPECT_EQ(ToString(account),
            R"({"uid":null,"username":"ana","guest":false,)"
            R"("auth":{"facebook":null,"google":null,"twitter":null,"email":null}})");

  GameResult result;
  // The member is rawStatus in the record but status on the wire.
  result.rawStatus = "won";
  result.coinsDelta = -30;
  EXPECT_EQ(ToString(result), R"({"status":"won","coins_delta":-30,"rating_delta":0,"rematch_available":false})");

  Chat chat{"hi", DateTime::Parse("2024-01-02T03:04:05Z")};
  ChatEntry entry{chat, Player{"u", "bo", 12}};
  EXPECT_EQ(ToString(entry), R"({"chat":{"message":"hi","timestamp":"2024-01-02T03:04:05Z"},)"
                             R"("player":{"uid":"u","username":"bo","rating":12}})");
}

TEST(RecordJson, ProfileWritesSnakeCaseNamesAndTheTimestampAsIsoText) {
  // The blocks left untouched are still written out with zeros, and the timestamp keeps its .25
  // fraction.
  EXPECT_EQ(ToString(SampleProfile()),
            R"({"uid":"p-1","rating":1500,"coins":240,"daily_reward_timestamp":"2024-05-01T10:30:05.25Z",)"
            R"("offline_stats":{"level0":{"wins":0,"loses":0},"level1":{"wins":0,"loses":0},)"
            R"("level2":{"wins":3,"loses":1},"level3":{"wins":0,"loses":0},"level4":{"wins":0,"loses":0}},)"
            R"("online_stats":{"ranked":{"wins":7,"loses":8},"practice":{"wins":0,"loses":0},)"
            R"("room":{"wins":0,"loses":0}}})");
}

TEST(RecordJson, RoundTripsEveryKindOfMember) {
  EXPECT_EQ(Parse<Profile>(ToString(SampleProfile())), SampleProfile());

  Configuration config = Configuration::DefaultConfiguration();
  EXPECT_EQ(Parse<Configuration>(ToString(config)), config);

  LeaderboardData board;
  // The second entry has no name, so the round trip also covers a null inside a list.
  board.global.entries = {{"a", 2100, -2, 1}, {std::nullopt, 900, 3, 0}};
  board.user.global = {"me", 1200, 0, 14};
  EXPECT_EQ(Parse<LeaderboardData>(ToString(board)), board);

  GameList list;
  list.games.push_back(Game{"g1", "duel", Cost{30, 1.5f}, 45, Player{"w", "W", 1000}, Player{"b", "B", 1100}});
  EXPECT_EQ(Parse<GameList>(ToString(list)), list);

  CostsData costs = CostsData::DefaultData();
  costs.game.room.money = 0.1f;
  // 0.1f widened to double would print as 0.10000000149011612; the shortest text that identifies
  // the float is expected instead.
  EXPECT_EQ(ToString(costs.game.room), R"({"coins":30,"money":0.1})");
  EXPECT_EQ(Parse<CostsData>(ToString(costs)), costs);

  RoomList rooms;
  rooms.rooms.push_back(Room{"r1", "mine", "secret", "black", 0, 30});
  // Goes through the document objects without a text step, unlike the cases above.
  EXPECT_EQ(FromJson<RoomList>(ToJson(rooms)), rooms);
}

TEST(RecordJson, MissingMembersKeepDefaultsAndUnknownMembersAreIgnored) {
  Cost cost = Parse<Cost>(R"({"coins":5})");
  EXPECT_EQ(cost.coins, 5);
  EXPECT_EQ(cost.money, 0.0f);

  // Mixes known members with an unknown object and an unknown text; the known ones must be read as
  // if the others were absent.
  Profile profile = Parse<Profile>(R"({"uid":"x","coins":3,"extra":{"deep":[1,2]},"rank":"gold"})");
  EXPECT_EQ(profile.uid, "x");
  EXPECT_EQ(profile.coins, 3);
  EXPECT_EQ(profile.rating, 0);
  EXPECT_FALSE(profile.dailyRewardTimestamp.has_value());
  EXPECT_EQ(profile.offlineStats, OfflineStats{});
  // Unknown members are not kept: writing gives the declared members only.
  EXPECT_EQ(ToJson(profile).size(), 6u);

  Room room = Parse<Room>(R"({"id":"r"})");
  EXPECT_FALSE(room.name.has_value());
  EXPECT_FALSE(room.password.has_value());
}

TEST(RecordJson, NullReadsAsTheDefault) {
  // A null document is treated like a null member and gives a default record rather than an error.
  EXPECT_EQ(FromJson<Profile>(Json(nullptr)), Profile{});
  Profile p = Parse<Profile>(R"({"uid":null,"rating":null,"offline_stats":null,"daily_reward_timestamp":null})");
  EXPECT_EQ(p, Profile{});
  GameList list = Parse<GameList>(R"({"games":null})");
  EXPECT_TRUE(list.games.empty());
}

TEST(RecordJson, ReadsFromTheUnorderedDocumentType) {
  // nlohmann::json sorts its keys, so coins comes before uid here; reading must go by name and not
  // by position.
  nlohmann::json payload = {{"coins", 7}, {"uid", "u"}, {"rating", 1300}};
  Profile p = FromJson<Profile>(payload);
  EXPECT_EQ(p.coins, 7);
  EXPECT_EQ(p.rating, 1300);
  EXPECT_EQ(p.uid, "u");
}

TEST(RecordJson, ReadingReplacesEveryMember) {
  Profile p = SampleProfile();
  // Reads into a record that is already filled. Members missing from the text return to their
  // defaults, so the old rating, uid and statistics must not survive.
  FromJson(Json::parse(R"({"coins":1})"), p);
  Profile expected;
  expected.coins = 1;
  EXPECT_EQ(p, expected);
}

// One rejected input: what becomes the test's name, and pathInMessage is the piece of the error
// text that must name the faulty member.
struct WrongShape {
  const char* what;
  std::string text;
  std::string pathInMessage;
};

class RecordJsonWrongShape : public ::testing::TestWithParam<WrongShape> {};

TEST_P(RecordJsonWrongShape, IsAFormatErrorNamingTheMember) {
  try {
    (void)Parse<Profile>(GetParam().text);
    FAIL() << "accepted " << GetParam().text;
  } catch (const RecordFormatError& e) {
    // Looks for the path as a fragment, so the rest of the wording can change freely.
    EXPECT_NE(std::string(e.what()).find(GetParam().pathInMessage), std::string::npos) << e.what();
  }
}

// The two range cases lie one step outside int32: 2147483648 is one above the maximum and
// -2147483649 one below the minimum. The nested case requires the full path down to loses, not
// just the outer member.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordJsonWrongShape,
    ::testing::Values(WrongShape{"text", R"({"uid":5})", "$.uid"},
                      WrongShape{"int", R"({"coins":"5"})", "$.coins"},
                      WrongShape{"fraction", R"({"coins":5.5})", "$.coins"},
                      WrongShape{"int range", R"({"coins":2147483648})", "$.coins"},
                      WrongShape{"int range negative", R"({"rating":-2147483649})", "$.rating"},
                      WrongShape{"bool for int", R"({"coins":true})", "$.coins"},
                      WrongShape{"nested", R"({"offline_stats":{"level3":{"loses":[]}}})", "$.offline_stats.level3.loses"},
                      WrongShape{"nested not object", R"({"online_stats":[1]})", "$.online_stats"},
                      WrongShape{"date", R"({"daily_reward_timestamp":"yesterday"})", "$.daily_reward_timestamp"},
                      WrongShape{"date type", R"({"daily_reward_timestamp":17})", "$.daily_reward_timestamp"},
                      WrongShape{"root", R"([1,2])", "$"},
                      WrongShape{"root text", R"("profile")", "$"},
                      WrongShape{"not json", R"({"uid":)", "not JSON"}),
    [](const auto& info) {
      // googletest allows letters, digits and underscores in these names, so spaces are replaced.
      // The names must also be unique, which is why each what differs.
      std::string name = info.param.what;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

TEST(RecordJson, OtherMemberTypesAreChecked) {
  EXPECT_THROW(Parse<Account>(R"({"guest":"yes"})"), RecordFormatError);
  // A number is not taken as a flag, not even 1.
  EXPECT_THROW(Parse<Account>(R"({"guest":1})"), RecordFormatError);
  EXPECT_THROW(Parse<Cost>(R"({"money":"1"})"), RecordFormatError);
  // 1e300 is a valid double but lies far beyond the range of float.
  EXPECT_THROW(Parse<Cost>(R"({"money":1e300})"), RecordFormatError);
  EXPECT_THROW(Parse<Configuration>(R"({"rankings":[400,"x"]})"), RecordFormatError);
  EXPECT_THROW(Parse<Configuration>(R"({"rankings":{"a":1}})"), RecordFormatError);
  // One above the int64 maximum, which must be refused and not wrap to a negative interval.
  EXPECT_THROW(Parse<Configuration>(R"({"daily_reward":{"interval":9223372036854775808}})"), RecordFormatError);
  EXPECT_THROW(Parse<RoomList>(R"({"rooms":[{"name":3}]})"), RecordFormatError);
}

TEST(RecordJson, IntegralNumbersWithAFractionPartAndLongsAreRead) {
  // 5.0 has no fractional part and is read as 5, whereas 5.5 is among the rejected cases above.
  EXPECT_EQ(Parse<Cost>(R"({"coins":5.0})").coins, 5);
  EXPECT_EQ(Parse<Cost>(R"({"coins":-2147483648})").coins, std::numeric_limits<int32_t>::min());
  // A detour through double would round this value up to 2^63, which does not fit, so it has to be
  // read as an integer.
  auto reward = Parse<Configuration::DailyReward>(R"({"interval":9223372036854775807})");
  EXPECT_EQ(reward.interval, std::numeric_limits<int64_t>::max());
}

TEST(RecordJson, DefaultConstantsHaveTheirValues) {
  const Account& ghost = Account::Ghost();
  EXPECT_EQ(ghost.uid, "GHOST");
  EXPECT_EQ(ghost.username, "ghost");
  EXPECT_FALSE(ghost.guest);
  EXPECT_EQ(ghost.auth, Authorizations{});

  const Configuration& c = Configuration::DefaultConfiguration();
  // The outer parentheses keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ(c.rankings, (std::vector<int32_t>{400, 1200, 2000, 3300}));
  EXPECT_EQ(c.matchmakingDisableBotDuration, 10);
  EXPECT_EQ(c.gameChatHistoryCount, 20);
  EXPECT_EQ(c.videoAds.reward.coins, 0);
  EXPECT_EQ(c.dailyReward.stackValue.coins, 10);
  EXPECT_EQ(c.dailyReward.maxStacks, 6);
  EXPECT_EQ(c.dailyReward.interval, 14400);

  const CostsData& costs = CostsData::DefaultData();
  EXPECT_EQ(costs.game.ranked, (Cost{60, 0}));
  EXPECT_EQ(costs.game.practice, (Cost{10, 0}));
  EXPECT_EQ(costs.game.room, (Cost{30, 0}));

  // EXPECT_STREQ compares the characters; EXPECT_EQ on these would compare pointers.
  EXPECT_STREQ(Configuration::PersistenceKey, "configuration");
  EXPECT_STREQ(CostsData::PersistenceKey, "costs-data");
  EXPECT_STREQ(LeaderboardData::PersistenceKey, "leaderboard-data");
  EXPECT_STREQ(OfflineStats::DeltaCacheKey, "offline-stats-delta");
  EXPECT_EQ(LeaderboardData{}.global.entries.size(), 0u);
}

TEST(RecordJson, DeeplyNestedUnorderedPayloadsAreRefusedNotWalkedToTheEnd) {
  nlohmann::json deep = nlohmann::json::array();
  // Wraps the value in one more array on each pass, moving it so that the growing tree is not
  // copied each time.
  for (int i = 0; i < 100000; ++i) deep = nlohmann::json::array({std::move(deep)});
  nlohmann::json payload = {{"coins", 1}, {"extra", std::move(deep)}};
  // The depth sits in extra, a member that Profile does not have, so even content that would be
  // ignored counts towards the refusal.
  EXPECT_THROW(FromJson<Profile>(payload), RecordFormatError);
  nlohmann::json shallow = {{"coins", 1}, {"extra", {{"a", {{"b", {1, 2}}}}}}};
  // The same unknown member with a few levels is accepted, so it is the depth that causes the
  // refusal and not the member.
  EXPECT_EQ(FromJson<Profile>(shallow).coins, 1);
}
