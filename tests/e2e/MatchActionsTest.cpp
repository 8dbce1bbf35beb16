// What two players do in a ranked game besides moving, each on its own headless client:
// surrender, a draw offered and accepted or played past, and chat both ways with the
// consent rule. The clients meet only through what each one sees on its own screen.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/OnlineFixture.h"

namespace e2e {
namespace {

constexpr int kStartingCoins = 300;
constexpr int kStartingRating = 1500;

// Matched in ranked, the side panel shown.
const std::string kInGame = std::string(kToOnlineMenu) +
                            "press RankedButton\n"
                            "waitfor GameSidepanel 60\n"
                            "wait 1\n";

// Asks for an action of the side panel, sees the question and confirms it.
std::string Confirmed(const std::string& button, const std::string& question) {
  return "press " + button + "\n"
         "waitfor ConfirmYesButton 10\n"
         "wait 0.5\n"
         "expect " + question + "\n"
         "press ConfirmYesButton\n";
}

const char* const kSurrender = "SurrenderButton";
const char* const kSurrenderQuestion = "Surrender?";
const char* const kDraw = "OfferDrawButton";
const char* const kDrawQuestion = "Offer a draw?";

// The end panel shown and settled, then its tree written out.
const char* const kEndShown =
    "waitfor ResultLabel 60\n"
    "wait 1\n"
    "dump\n";

// Each `dump` of a script, in order: a dump starts again at the first root of the tree.
std::vector<std::string> Dumps(const std::string& out) {
  std::vector<std::string> dumps;
  std::istringstream in(out);
  std::string line, firstRoot;
  while (std::getline(in, line)) {
    const bool root = !line.empty() && line[0] != ' ';
    if (root && firstRoot.empty()) firstRoot = line;
    if (root && line == firstRoot) dumps.emplace_back();
    if (!dumps.empty()) dumps.back() += line + "\n";
  }
  return dumps;
}

std::size_t Indent(const std::string& line) { return line.find_first_not_of(' '); }

// The texts of the chat rows a dump shows, in the order of the tree.
std::vector<std::string> ChatRows(const std::string& dump) {
  std::vector<std::string> rows;
  std::istringstream in(dump);
  std::string line;
  std::optional<std::size_t> rowIndent;
  const std::string textMark = "Text [text=\"";
  while (std::getline(in, line)) {
    const std::size_t indent = Indent(line);
    if (indent == std::string::npos) continue;
    if (rowIndent && indent <= *rowIndent) rowIndent.reset();
    if (line.compare(indent, std::string::npos, "ChatMessageRow") == 0) {
      rowIndent = indent;
      continue;
    }
    if (rowIndent && line.compare(indent, textMark.size(), textMark) == 0) {
      const std::size_t from = indent + textMark.size(), to = line.rfind("\"]");
      rows.push_back(to != std::string::npos && to >= from ? line.substr(from, to - from) : std::string());
      rowIndent.reset();
    }
  }
  return rows;
}

// Whether an object of that name is in the dump. A dump holds the active objects, also
// those faded out (a panel under another one): what is seen is the scripts' to check.
bool Lists(const std::string& dump, const std::string& name) {
  std::istringstream in(dump);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t indent = Indent(line);
    if (indent == std::string::npos) continue;
    const std::string rest = line.substr(indent);
    if (rest == name || rest.starts_with(name + " ")) return true;
  }
  return false;
}

// The change the end panel shows in its reward cell ("Rating" or "Coins"), as written.
std::optional<std::string> RewardShown(const std::string& dump, const std::string& cell) {
  std::size_t at = dump.find("GameEndedPanel");
  if (at == std::string::npos) return std::nullopt;
  std::istringstream in(dump.substr(at));
  std::string line;
  std::optional<std::size_t> cellIndent;
  const std::string valueMark = "Value [text=\"";
  while (std::getline(in, line)) {
    const std::size_t indent = Indent(line);
    if (indent == std::string::npos) continue;
    if (cellIndent && indent <= *cellIndent) return std::nullopt;
    if (!cellIndent && line.compare(indent, std::string::npos, cell) == 0) cellIndent = indent;
    if (cellIndent && line.compare(indent, valueMark.size(), valueMark) == 0) {
      const std::size_t from = indent + valueMark.size(), to = line.rfind("\"]");
      return to != std::string::npos && to >= from ? line.substr(from, to - from) : std::string();
    }
  }
  return std::nullopt;
}

// A change as the end panel writes it.
std::string Signed(int delta) { return delta > 0 ? "+" + std::to_string(delta) : std::to_string(delta); }

std::string Rows(const std::vector<std::string>& rows) {
  std::string s;
  for (const std::string& r : rows) s += "[" + r + "] ";
  return s;
}

// A player's record as the server stored it.
struct ServerProfile {
  int coins = 0;
  int rating = 0;
  int rankedWon = 0;
  int rankedLost = 0;
};

std::optional<ServerProfile> ProfileOnServer(const ServerInstance& server, const std::string& profileUid) {
  sqlite3* db = nullptr;
  std::optional<ServerProfile> found;
  if (sqlite3_open_v2(server.database().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT coins, rating, ranked_w, ranked_l FROM profiles WHERE uid = ?1", -1, &query,
                           nullptr) == SQLITE_OK) {
      sqlite3_bind_text(query, 1, profileUid.c_str(), static_cast<int>(profileUid.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(query) == SQLITE_ROW)
        found = ServerProfile{sqlite3_column_int(query, 0), sqlite3_column_int(query, 1),
                              sqlite3_column_int(query, 2), sqlite3_column_int(query, 3)};
    }
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return found;
}

// How the server recorded its finished games.
std::vector<std::string> FinishedGameOutcomes(const ServerInstance& server) {
  sqlite3* db = nullptr;
  std::vector<std::string> outcomes;
  if (sqlite3_open_v2(server.database().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT outcome FROM games WHERE finished_at IS NOT NULL", -1, &query, nullptr) ==
        SQLITE_OK)
      while (sqlite3_step(query) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(query, 0);
        outcomes.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
      }
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return outcomes;
}

class MatchActionsTest : public OnlineFixture {
 protected:
  // No turn clock: the waits of a loaded machine must not end a game on time.
  nlohmann::json ServerSettings() const override {
    return {{"starting_coins", kStartingCoins},
            {"starting_rating", kStartingRating},
            {"ranked_time_limit_seconds", 0}};
  }

  // Both scripts run to their end without a failing command.
  void BothEnd(ClientInstance& a, ClientInstance& b) {
    std::optional<int> sa = a.Wait(300s), sb = b.Wait(300s);
    ASSERT_TRUE(sa && sb) << "a script did not end";
    EXPECT_EQ(*sa, 0) << a.Output();
    EXPECT_EQ(*sb, 0) << b.Output();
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
  ClientInstance& winner = StartClient(kInGame +
                                       "press ChatButton\n"
                                       "waitfor MessageInput 10\n"
                                       "wait 0.5\n"
                                       "press MessageInput\n"
                                       "type " + line + "\n"
                                       "press ChatSend\n"
                                       "waitfor " + line + " 60\n" +
                                       kEndShown +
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
  ASSERT_NO_FATAL_FAILURE(BothEnd(quitter, winner));
  std::vector<std::string> dumps = Dumps(quitter.Stdout());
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
  ASSERT_NO_FATAL_FAILURE(BothEnd(offering, accepting));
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
  ASSERT_NO_FATAL_FAILURE(BothEnd(a, b));
  for (ClientInstance* client : {&a, &b}) {
    std::vector<std::string> dumps = Dumps(client->Stdout());
    ASSERT_EQ(dumps.size(), 2u) << client->Stdout();
    EXPECT_EQ(ResultOf(dumps[0]), "") << "the game went on after the declined offer";
    EXPECT_TRUE(Lists(dumps[0], "OfferDrawButton")) << dumps[0];
    EXPECT_EQ(ResultOf(dumps[1]), "Draw") << dumps[1];
  }
  EXPECT_TRUE(Lists(Dumps(a.Stdout())[0], "DrawAlertIcon")) << "B's own offer is marked on A";
  EXPECT_FALSE(Lists(Dumps(b.Stdout())[0], "DrawAlertIcon")) << "A's declined offer is no longer marked on B";
  EXPECT_EQ(FinishedGameOutcomes(server()), std::vector<std::string>{"draw agreed"});
}

TEST_F(MatchActionsTest, ChatBothWaysShowsLinesOnlyOnceChatIsAllowed) {
  const std::string fromA = "Hello from A, good luck";
  // Arabic with a vowel mark and Western digits, as typed.
  const std::string fromB = "أهلاً وسهلاً 2026";
  // A writes first: sending allows A's own chat, so its line is listed once it comes back.
  ClientInstance& a = StartClient(kInGame +
                                  "press ChatButton\n"
                                  "waitfor MessageInput 10\n"
                                  "wait 0.5\n"
                                  "press MessageInput\n"
                                  "type " + fromA + "\n"
                                  "press ChatSend\n"
                                  "waitfor " + fromA + " 60\n"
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
                                  "waitfor " + fromA + " 10\n"
                                  "press MessageInput\n"
                                  "type " + fromB + "\n"
                                  "press ChatSend\n"
                                  "waitfor " + fromB + " 60\n"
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
  ASSERT_NO_FATAL_FAILURE(BothEnd(a, b));

  std::vector<std::string> da = Dumps(a.Stdout()), db = Dumps(b.Stdout());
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
  std::string chatter = kInGame +
                        "press ChatButton\n"
                        "waitfor MessageInput 10\n"
                        "wait 0.5\n";
  for (int i = 1; i <= lines; ++i)
    chatter += "press MessageInput\n"
               "type line " + std::to_string(i) + "\n"
               "press ChatSend\n"
               "waitfor line " + std::to_string(i) + " 60\n";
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
  ASSERT_NO_FATAL_FAILURE(BothEnd(a, b));
  std::vector<std::string> newest;
  for (int i = lines - kHistory + 1; i <= lines; ++i) newest.push_back("line " + std::to_string(i));
  for (ClientInstance* client : {&a, &b}) {
    std::vector<std::string> dumps = Dumps(client->Stdout());
    ASSERT_EQ(dumps.size(), 2u) << client->Stdout();
    std::vector<std::string> rows = ChatRows(dumps[0]);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, newest) << Rows(rows);
    EXPECT_EQ(ResultOf(dumps[1]), "Draw");
  }
}

}  // namespace
}  // namespace e2e
