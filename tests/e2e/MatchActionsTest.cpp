// What two players do in a ranked game besides moving, each on its own headless client:
// surrender, a draw offered and accepted or played past, and chat both ways with the
// consent rule. The clients meet only through what each one sees on its own screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/OnlineFixture.h"
#include "tests/e2e/Screens.h"
#include "tests/e2e/Scripts.h"
#include "tests/e2e/ServerRecords.h"

namespace e2e {
namespace {

constexpr int kStartingCoins = 300;
constexpr int kStartingRating = 1500;

// Matched in ranked, the side panel shown and settled.
const std::string kInGame = kToRankedGame + "wait 1\n";

const char* const kSurrender = "SurrenderButton";
const char* const kSurrenderQuestion = "Surrender?";
const char* const kDraw = "OfferDrawButton";
const char* const kDrawQuestion = "Offer a draw?";

// The chat opened from the side panel, ready for typing.
const char* const kOpenChat =
    "press ChatButton\n"
    "waitfor MessageInput 10\n"
    "wait 0.5\n";

// Writes a line in the open chat and waits until it comes back listed.
std::string Said(const std::string& line) {
  return "press MessageInput\n"
         "type " + line + "\n"
         "press ChatSend\n"
         "waitfor " + line + " 60\n";
}

// The end panel shown and settled, then its tree written out.
const char* const kEndShown =
    "waitfor ResultLabel 60\n"
    "wait 1\n"
    "dump\n";

// The texts of the chat rows a dump shows, in the order of the tree.
std::vector<std::string> ChatRows(const std::string& dump) {
  std::vector<std::string> rows;
  for (const std::string& row : Subtrees(dump, "ChatMessageRow"))
    if (Lists(row, "Text")) rows.push_back(TextOf(row, "Text"));
  return rows;
}

// The change the end panel shows in its reward cell ("Rating" or "Coins"), as written.
std::string RewardShown(const std::string& dump, const std::string& cell) {
  return TextOf(Subtree(Subtree(dump, "GameEndedPanel"), cell), "Value");
}

// A change as the end panel writes it.
std::string Signed(int delta) { return delta > 0 ? "+" + std::to_string(delta) : std::to_string(delta); }

std::string Rows(const std::vector<std::string>& rows) {
  std::string s;
  for (const std::string& r : rows) s += "[" + r + "] ";
  return s;
}

class MatchActionsTest : public OnlineFixture {
 protected:
  // No turn clock: the waits of a loaded machine must not end a game on time.
  nlohmann::json ServerSettings() const override {
    return {{"starting_coins", kStartingCoins},
            {"starting_rating", kStartingRating},
            {"ranked_time_limit_seconds", 0}};
  }

  std::optional<ServerProfile> ServerRecordOf(const ClientInstance& client) {
    std::optional<StoredUser> user = UserOf(client);
    if (!user || user->profileUid.empty()) return std::nullopt;
    return ProfileOnServer(server(), user->profileUid);
  }
};

TEST_F(MatchActionsTest, SurrenderEndsTheGameWithDefeatForTheOneWhoGaveUpAndVictoryForTheOther) {
  // The winner is in the chat when the game ends; its line tells the other side so.
  const std::string line = "ready when you are";
  ClientInstance& winner = StartClient(kInGame + kOpenChat + Said(line) + kEndShown +
                                       // The end takes the side area from the chat.
                                       "waitfor RematchPanel 10\n"
                                       "waitgone ChatPanel 10\n");
  // Asked first and cancelled: the online buttons are back and the game goes on.
  ClientInstance& quitter = StartClient(kInGame +
                                        "waitfor ChatAlertIcon 60\n"
                                        "press SurrenderButton\n"
                                        "waitfor ConfirmCancelButton 10\n"
                                        "wait 0.5\n"
                                        "press ConfirmCancelButton\n"
                                        "waitfor SurrenderButton 10\n"
                                        "wait 0.5\n"
                                        "dump\n" +
                                        Confirmed(kSurrender, kSurrenderQuestion) + kEndShown +
                                        "waitfor RematchPanel 10\n");
  ASSERT_NO_FATAL_FAILURE(ScriptsEnd({&quitter, &winner}, 300s));
  std::vector<std::string> dumps = Screens(quitter.Stdout());
  ASSERT_EQ(dumps.size(), 2u) << quitter.Stdout();
  EXPECT_TRUE(Lists(dumps[0], "OfferDrawButton")) << dumps[0];
  EXPECT_FALSE(Lists(dumps[0], "ConfirmYesButton")) << dumps[0];
  EXPECT_EQ(ResultOf(dumps[0]), "") << "no end after a cancel";
  EXPECT_EQ(ResultOf(dumps[1]), "Defeat") << dumps[1];
  EXPECT_EQ(ResultOf(winner.Stdout()), "Victory") << winner.Stdout();

  // The server settled it: the stake goes to the winner, the ratings part.
  EXPECT_EQ(FinishedGameOutcomes(server()), std::vector<std::string>{"surrender"});
  std::optional<ServerProfile> lost = ServerRecordOf(quitter), won = ServerRecordOf(winner);
  ASSERT_TRUE(lost && won);
  EXPECT_LT(lost->coins, kStartingCoins);
  EXPECT_GT(won->coins, kStartingCoins);
  EXPECT_EQ(won->coins - kStartingCoins, kStartingCoins - lost->coins) << "the loser's stake is the winner's gain";
  EXPECT_LT(lost->rating, kStartingRating);
  EXPECT_GT(won->rating, kStartingRating);
  EXPECT_EQ(lost->rankedLost, 1);
  EXPECT_EQ(lost->rankedWon, 0);
  EXPECT_EQ(won->rankedWon, 1);
  EXPECT_EQ(won->rankedLost, 0);
  // Each end panel shows the player's own changes, as the server recorded them.
  EXPECT_EQ(RewardShown(dumps[1], "Coins"), Signed(lost->coins - kStartingCoins)) << dumps[1];
  EXPECT_EQ(RewardShown(dumps[1], "Rating"), Signed(lost->rating - kStartingRating)) << dumps[1];
  EXPECT_EQ(RewardShown(winner.Stdout(), "Coins"), Signed(won->coins - kStartingCoins)) << winner.Stdout();
  EXPECT_EQ(RewardShown(winner.Stdout(), "Rating"), Signed(won->rating - kStartingRating)) << winner.Stdout();
}

TEST_F(MatchActionsTest, DrawOfferedAndAcceptedEndsInADrawForBoth) {
  // The offer shows as the draw mark on the other side; accepting is offering back.
  ClientInstance& offering = StartClient(kInGame + Confirmed(kDraw, kDrawQuestion) + kEndShown);
  ClientInstance& accepting = StartClient(kInGame +
                                          "waitfor DrawAlertIcon 60\n"
                                          "wait 0.5\n" +
                                          Confirmed(kDraw, kDrawQuestion) + kEndShown);
  ASSERT_NO_FATAL_FAILURE(ScriptsEnd({&offering, &accepting}, 300s));
  EXPECT_EQ(ResultOf(offering.Stdout()), "Draw") << offering.Stdout();
  EXPECT_EQ(ResultOf(accepting.Stdout()), "Draw") << accepting.Stdout();

  // A draw gives both their stake back and leaves equal ratings where they were.
  EXPECT_EQ(FinishedGameOutcomes(server()), std::vector<std::string>{"draw agreed"});
  for (ClientInstance* client : {&offering, &accepting}) {
    std::optional<ServerProfile> p = ServerRecordOf(*client);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->coins, kStartingCoins);
    EXPECT_EQ(p->rating, kStartingRating);
    EXPECT_EQ(p->rankedWon + p->rankedLost, 0);
    // Nothing changed: the end panel shows no rewards at all.
    EXPECT_FALSE(Lists(client->Stdout(), "RewardWidget")) << client->Stdout();
  }
}

TEST_F(MatchActionsTest, DrawOfferPlayedPastIsDeclinedAndTheGameGoesOn) {
  // A offers and plays its first move; B sees the offer and declines it by playing on. Once
  // both have moved it is White's turn again: B then offers a draw itself, which A accepts
  // (had A's offer still stood, B's would have ended the game at once, with no mark on A).
  ClientInstance& a = StartClient(kInGame + Confirmed(kDraw, kDrawQuestion) +
                                  "playout 120 moves 1\n"
                                  "waitfor DrawAlertIcon 60\n"
                                  "wait 0.5\n"
                                  "dump\n" +
                                  Confirmed(kDraw, kDrawQuestion) + kEndShown);
  ClientInstance& b = StartClient(kInGame +
                                  "waitfor DrawAlertIcon 60\n"
                                  "playout 120 moves 1\n"
                                  "waitgone DrawAlertIcon 60\n"
                                  "waitfor WhiteTurn 60\n"
                                  "wait 0.5\n"
                                  "dump\n" +
                                  Confirmed(kDraw, kDrawQuestion) + kEndShown);
  ASSERT_NO_FATAL_FAILURE(ScriptsEnd({&a, &b}, 300s));
  for (ClientInstance* client : {&a, &b}) {
    std::vector<std::string> dumps = Screens(client->Stdout());
    ASSERT_EQ(dumps.size(), 2u) << client->Stdout();
    EXPECT_EQ(ResultOf(dumps[0]), "") << "the game went on after the declined offer";
    EXPECT_TRUE(Lists(dumps[0], "OfferDrawButton")) << dumps[0];
    EXPECT_EQ(ResultOf(dumps[1]), "Draw") << dumps[1];
  }
  EXPECT_TRUE(Lists(Screens(a.Stdout())[0], "DrawAlertIcon")) << "B's own offer is marked on A";
  EXPECT_FALSE(Lists(Screens(b.Stdout())[0], "DrawAlertIcon")) << "A's declined offer is no longer marked on B";
  EXPECT_EQ(FinishedGameOutcomes(server()), std::vector<std::string>{"draw agreed"});
}

TEST_F(MatchActionsTest, ChatBothWaysShowsLinesOnlyOnceChatIsAllowed) {
  const std::string fromA = "Hello from A, good luck";
  // Arabic with a vowel mark and Western digits, as typed.
  const std::string fromB = "أهلاً وسهلاً 2026";
  // A writes first: sending allows A's own chat, so its line is listed once it comes back.
  ClientInstance& a = StartClient(kInGame + kOpenChat + Said(fromA) +
                                  "dump\n"
                                  "waitfor " + fromB + " 60\n"
                                  "dump\n");
  // B is told by the chat mark; its chat is blocked: only the notice, until B allows it.
  ClientInstance& b = StartClient(kInGame +
                                  "waitfor ChatAlertIcon 60\n"
                                  "wait 0.5\n"
                                  "press ChatButton\n"
                                  "waitfor ConsentLabel 10\n"
                                  "wait 0.5\n"
                                  "dump\n"
                                  "press ChatConsent\n"
                                  "waitfor " + fromA + " 10\n" +
                                  Said(fromB) +
                                  "dump\n"
                                  // Blocked again: the rows go, the history stays for later.
                                  "press ChatConsent\n"
                                  "waitfor ConsentLabel 10\n"
                                  "dump\n"
                                  // Back on the side panel the chat mark is cleared: all was seen.
                                  "press ChatBack\n"
                                  "waitgone ChatPanel 10\n"
                                  "waitfor SurrenderButton 10\n"
                                  "wait 0.5\n"
                                  "dump\n");
  ASSERT_NO_FATAL_FAILURE(ScriptsEnd({&a, &b}, 300s));

  std::vector<std::string> da = Screens(a.Stdout()), db = Screens(b.Stdout());
  ASSERT_EQ(da.size(), 2u) << a.Stdout();
  ASSERT_EQ(db.size(), 4u) << b.Stdout();

  // A: its own line, then both; no consent notice once A has written.
  EXPECT_EQ(ChatRows(da[0]), std::vector<std::string>{fromA}) << Rows(ChatRows(da[0]));
  EXPECT_FALSE(Lists(da[0], "ConsentLabel")) << da[0];
  std::vector<std::string> rowsA = ChatRows(da[1]);
  EXPECT_EQ(rowsA.size(), 2u) << Rows(rowsA);
  // The rows hold the lines as typed: shaping Arabic is the label's, at drawing.
  EXPECT_NE(std::find(rowsA.begin(), rowsA.end(), fromA), rowsA.end()) << Rows(rowsA);
  EXPECT_NE(std::find(rowsA.begin(), rowsA.end(), fromB), rowsA.end()) << Rows(rowsA);

  // B while blocked: the notice and no row, though A's line has arrived.
  EXPECT_TRUE(ChatRows(db[0]).empty()) << Rows(ChatRows(db[0]));
  EXPECT_TRUE(Lists(db[0], "ConsentLabel")) << db[0];
  EXPECT_EQ(db[0].find(fromA), std::string::npos) << db[0];
  // B allowed: A's line listed, then B's own.
  std::vector<std::string> rowsB = ChatRows(db[1]);
  EXPECT_EQ(rowsB.size(), 2u) << Rows(rowsB);
  EXPECT_NE(std::find(rowsB.begin(), rowsB.end(), fromA), rowsB.end()) << Rows(rowsB);
  EXPECT_NE(std::find(rowsB.begin(), rowsB.end(), fromB), rowsB.end()) << Rows(rowsB);
  EXPECT_FALSE(Lists(db[1], "ConsentLabel")) << db[1];
  EXPECT_TRUE(ChatRows(db[2]).empty()) << Rows(ChatRows(db[2]));
  EXPECT_TRUE(Lists(db[2], "ConsentLabel")) << db[2];
  EXPECT_TRUE(Lists(db[3], "GameSidepanel")) << db[3];
  EXPECT_FALSE(Lists(db[3], "ChatAlertIcon")) << db[3];
}

// A server that keeps only a short chat history in its games.
class ShortChatHistoryTest : public MatchActionsTest {
 protected:
  static constexpr int kHistory = 3;
  nlohmann::json ServerSettings() const override {
    nlohmann::json settings = MatchActionsTest::ServerSettings();
    settings["configuration"] = {{"game_chat_history_count", kHistory}};
    return settings;
  }
};

TEST_F(ShortChatHistoryTest, OnlyTheNewestLinesOfTheServersLimitAreListed) {
  // A writes one line more than the limit, each after the one before came back, with its
  // chat open (each line beyond the limit takes the oldest row), then offers a draw.
  const int lines = kHistory + 1;
  std::string chatter = kInGame + kOpenChat;
  for (int i = 1; i <= lines; ++i) chatter += Said("line " + std::to_string(i));
  chatter += "dump\n"
             "press ChatBack\n"
             "waitfor OfferDrawButton 10\n"
             "wait 0.5\n" +
             Confirmed(kDraw, kDrawQuestion) + kEndShown;
  ClientInstance& a = StartClient(chatter);
  // B opens its chat only once the offer shows, every line received: allowing it lists
  // what the history kept. Then B accepts the draw, which ends the game for both.
  ClientInstance& b = StartClient(kInGame +
                                  "waitfor DrawAlertIcon 60\n"
                                  "wait 0.5\n"
                                  "press ChatButton\n"
                                  "waitfor ConsentLabel 10\n"
                                  "wait 0.5\n"
                                  "press ChatConsent\n"
                                  "waitfor line " + std::to_string(lines) + " 10\n"
                                  "dump\n"
                                  "press ChatBack\n"
                                  "waitfor OfferDrawButton 10\n"
                                  "wait 0.5\n" +
                                  Confirmed(kDraw, kDrawQuestion) + kEndShown);
  ASSERT_NO_FATAL_FAILURE(ScriptsEnd({&a, &b}, 300s));
  std::vector<std::string> newest;
  for (int i = lines - kHistory + 1; i <= lines; ++i) newest.push_back("line " + std::to_string(i));
  for (ClientInstance* client : {&a, &b}) {
    std::vector<std::string> dumps = Screens(client->Stdout());
    ASSERT_EQ(dumps.size(), 2u) << client->Stdout();
    std::vector<std::string> rows = ChatRows(dumps[0]);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, newest) << Rows(rows);
    EXPECT_EQ(ResultOf(dumps[1]), "Draw");
  }
}

}  // namespace
}  // namespace e2e
