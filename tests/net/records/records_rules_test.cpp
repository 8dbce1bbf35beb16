// Operations of the records: statistics, ratings, result texts, rooms, equality, hashes.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <unordered_set>

#include "net/records/Records.h"

using namespace QXNetwork;

// Checks the value rules of the record structs: how counters add up and stop at a limit, how raw
// texts turn into enums, how a room repairs its own fields, what the text form hides, and which
// members equality and hashing look at. The cases build their records in place and share no state,
// so they can run in any order. In the hash cases, equal records must hash equally, while records
// that differ may still share a hash.
TEST(StatRecords, UpdateCountsOneResult) {
  Stat s{2, 5};
  // True raises the second number and false the first, so {2, 5} becomes {2, 6} and then {3, 6}.
  s.Update(true);
  EXPECT_EQ(s, (Stat{2, 6}));
  s.Update(false);
  EXPECT_EQ(s, (Stat{3, 6}));
}

TEST(StatRecords, SumsAddEveryLevel) {
  OfflineStats a{{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}};
  // Zeros and unequal pairs make a skipped level or swapped numbers show up: {7, 8} plus {0, 2}
  // must give {7, 10}.
  OfflineStats b{{10, 20}, {0, 0}, {1, 1}, {0, 2}, {4, 0}};
  EXPECT_EQ(a + b, (OfflineStats{{11, 22}, {3, 4}, {6, 7}, {7, 10}, {13, 10}}));
}

TEST(StatRecords, CountsFromOutsideStopAtTheLargestIntInsteadOfOverflowing) {
  constexpr int32_t max = std::numeric_limits<int32_t>::max();
  // The two numbers are limited separately: the first stays at the maximum while the second still
  // goes from 1 to 2. Signed overflow is undefined in C++, so the limit has to act before the
  // addition overflows.
  EXPECT_EQ((Stat{max, 1} + Stat{1, 1}), (Stat{max, 2}));
  Stat s{max, max};
  s.Update(true);
  s.Update(false);
  EXPECT_EQ(s, (Stat{max, max}));
}

TEST(GameRecord, RatingIsTheTruncatedMean) {
  struct Case {
    int32_t white, black, mean;
  };
  constexpr int32_t max = std::numeric_limits<int32_t>::max();
  // 1501 and 1500 average 1500.5 and give 1500. Below zero the cut goes towards zero, so -3 / 2 is
  // -1 and -7 / 2 is -3. The last two pairs would overflow a sum held in 32 bits.
  for (Case c : {Case{1501, 1500, 1500}, Case{-3, 0, -1}, Case{-3, -4, -3}, Case{1200, 1200, 1200},
                 Case{max, max, max}, Case{max, max - 1, max - 1}}) {
    Game g;
    g.whitePlayer.rating = c.white;
    g.blackPlayer.rating = c.black;
    EXPECT_EQ(g.rating(), c.mean) << c.white << " " << c.black;
  }
}

TEST(GameResultRecord, StatusTexts) {
  struct Case {
    const char* text;
    GameResult::Status status;
  };
  for (Case c : {Case{"won", GameResult::Status::Won}, Case{"lost", GameResult::Status::Lost},
                 Case{"draw", GameResult::Status::Draw}, Case{"error", GameResult::Status::Error}}) {
    GameResult r;
    r.rawStatus = c.text;
    EXPECT_EQ(r.statusEnum(), c.status) << c.text;
  }
  // The number is pinned too, so inserting an enumerator ahead of Error fails here.
  EXPECT_EQ(static_cast<int>(GameResult::Status::Error), 3);
}

TEST(GameResultRecord, UnknownStatusFailsWithTheText) {
  GameResult r;
  // The match is case-sensitive, so the capital letter alone makes the text unknown.
  r.rawStatus = "Won";
  try {
    (void)r.statusEnum();
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Unsupported GameResult status: Won");
  }
  // A missing status throws as well; it does not fall back to Error.
  r.rawStatus.reset();
  EXPECT_THROW((void)r.statusEnum(), std::runtime_error);
}

TEST(SimpleGameResultParserTest, ParsesKnownTextsAndNeverFails) {
  EXPECT_EQ(SimpleGameResultParser::Parse("white_player"), SimpleGameResult::WhitePlayer);
  EXPECT_EQ(SimpleGameResultParser::Parse("black_player"), SimpleGameResult::BlackPlayer);
  EXPECT_EQ(SimpleGameResultParser::Parse("draw"), SimpleGameResult::Draw);
  // Unlike statusEnum(), this parser reports empty, missing and wrongly cased text as Error and
  // throws nothing.
  EXPECT_EQ(SimpleGameResultParser::Parse(""), SimpleGameResult::Error);
  EXPECT_EQ(SimpleGameResultParser::Parse(std::nullopt), SimpleGameResult::Error);
  EXPECT_EQ(SimpleGameResultParser::Parse("White_player"), SimpleGameResult::Error);
}

TEST(RoomRecord, IsValidNormalizesNameAndColour) {
  struct Case {
    std::optional<std::string> name, color, wantName, wantColor;
  };
  // A missing or empty name gets the default, but a single space is kept, so names are not
  // trimmed. Colours other than the exact "black" and "white" become "white", including "Black".
  for (const Case& c : {Case{"", "red", "Game Room", "white"}, Case{std::nullopt, std::nullopt, "Game Room", "white"},
                        Case{"mine", "black", "mine", "black"}, Case{"mine", "Black", "mine", "white"},
                        Case{" ", "white", " ", "white"}}) {
    Room room;
    room.name = c.name;
    room.color = c.color;
    // The check also writes: it fills in the defaults and then accepts the room, so the fields are
    // compared after the call.
    EXPECT_TRUE(room.isValid());
    EXPECT_EQ(room.name, c.wantName);
    EXPECT_EQ(room.color, c.wantColor);
  }
}

TEST(RoomRecord, TextFormMasksThePasswordButJsonCarriesIt) {
  Room room{"r1", "mine", "hunter2", "white", 0, 30};
  // Seven characters become three stars, so the mask does not give away the length.
  EXPECT_EQ(ToString(room), R"({"id":"r1","name":"mine","password":"***","color":"white","rating":0,"time_limit":30})");
  EXPECT_EQ(ToJson(room)["password"], "hunter2");

  RoomList list;
  list.rooms = {room};
  EXPECT_EQ(ToString(list).find("hunter2"), std::string::npos);

  // Only a password with content is masked; null and empty stay distinguishable in the text.
  room.password.reset();
  EXPECT_NE(ToString(room).find(R"("password":null)"), std::string::npos);
  room.password = "";
  EXPECT_NE(ToString(room).find(R"("password":"")"), std::string::npos);
}

TEST(RecordEquality, ChatTimestampsCompareByTheirTextToTheSecond) {
  Chat a{"hi", DateTime::Parse("2024-01-02T03:04:05.100Z")};
  // With the offset removed this is 03:04:05.900 UTC, the same second as the first chat. The
  // fraction is cut and not rounded, or it would equal the third one.
  Chat b{"hi", DateTime::Parse("2024-01-02T05:04:05.900+02:00")};
  Chat c{"hi", DateTime::Parse("2024-01-02T03:04:06Z")};
  EXPECT_EQ(a, b);
  // Equality ignores the fraction, so the hash must too, or equal chats could land in different
  // buckets.
  EXPECT_EQ(std::hash<Chat>{}(a), std::hash<Chat>{}(b));
  EXPECT_NE(a, c);
  EXPECT_NE(a, (Chat{"hi", std::nullopt}));
  EXPECT_NE(a, (Chat{"Hi", a.Timestamp}));
}

TEST(RecordEquality, ProfilesCompareTimestampsByTextAndEveryOtherMember) {
  Profile a;
  a.uid = "u";
  a.dailyRewardTimestamp = DateTime::Parse("2024-01-02T03:04:05.100Z");
  Profile b = a;
  b.dailyRewardTimestamp = DateTime::Parse("2024-01-02T03:04:05.700Z");
  EXPECT_EQ(a, b);
  // One counter deep inside the nested statistics is enough to make the profiles unequal.
  b.offlineStats.level4.wins = 1;
  EXPECT_NE(a, b);
  // Only the uid identifies a profile for hashing.
  EXPECT_EQ(std::hash<Profile>{}(a), std::hash<Profile>{}(b));
}

TEST(RecordEquality, HashesUseTheIdentifyingMembers) {
  Room r1{"r1", "a", std::nullopt, "white", 0, 30};
  Room r1renamed = r1;
  r1renamed.name = "b";
  EXPECT_NE(r1, r1renamed);
  // The name counts for equality but not for the hash, so a renamed room keeps its hash and
  // equality tells the two apart.
  EXPECT_EQ(std::hash<Room>{}(r1), std::hash<Room>{}(r1renamed));

  std::unordered_set<Game> games;
  Game g;
  g.id = "g";
  games.insert(g);
  EXPECT_EQ(games.count(g), 1u);

  // The two differ in status text and in the last flag, so equal hashes show that neither takes
  // part.
  GameResult x{"won", 10, 12, true}, y{"lost", 10, 12, false};
  EXPECT_EQ(std::hash<GameResult>{}(x), std::hash<GameResult>{}(y));

  RoomList l1, l2;
  l1.rooms = {r1};
  l2.rooms = {r1};
  EXPECT_EQ(l1, l2);
  EXPECT_EQ(std::hash<RoomList>{}(l1), std::hash<RoomList>{}(l2));
  // The added room has the same id as the first, yet the lists now differ because their contents
  // are compared in full.
  l2.rooms.push_back(r1renamed);
  EXPECT_NE(l1, l2);

  ChatEntry e1{Chat{"m", std::nullopt}, Player{"p", "n", 1}};
  ChatEntry e2 = e1;
  // Only the nested rating changes: equality notices it, the hash does not.
  e2.Player.rating = 2;
  EXPECT_NE(e1, e2);
  EXPECT_EQ(std::hash<ChatEntry>{}(e1), std::hash<ChatEntry>{}(e2));
}
