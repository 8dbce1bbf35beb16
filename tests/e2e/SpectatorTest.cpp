// Watching a live game end to end: two clients play a room game out while a third, started
// once the game is under way, finds it among the live games and watches it. The watcher
// takes the position of the moment it joins, then every later move, and ends on the same
// result as the players. The live list shows a game while it runs and drops it at its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/OnlineFixture.h"

namespace e2e {
namespace {

const std::string kGameName = "Watched Game";

// The text after `tag` of every log line of the client holding it, in order.
std::vector<std::string> Tagged(ClientInstance& client, const std::string& tag) {
  std::vector<std::string> found;
  for (const std::string& line : client.log().Lines())
    if (std::size_t at = line.find(tag); at != std::string::npos) found.push_back(line.substr(at + tag.size()));
  return found;
}

std::vector<std::string> AppliedMoves(ClientInstance& client) { return Tagged(client, "Move applied: "); }

// The end panel's title in the last `dump` of a client, "" when there is none.
std::string LastResultTitle(const std::string& output) {
  const std::size_t panel = output.rfind("GameEndedPanel");
  if (panel == std::string::npos) return "";
  const std::string label = "ResultLabel [text=\"";
  const std::size_t at = output.find(label, panel);
  if (at == std::string::npos) return "";
  const std::size_t from = at + label.size();
  return output.substr(from, output.find('"', from) - from);
}

const std::string kPlayToTheEnd = "waitfor GameSidepanel 120\n"
                                  "playout 300\n"
                                  "wait 3\n"
                                  "dump\n";

const std::string kOpenRoom = std::string(kToOnlineMenu) +
                              "press RoomsButton\n"
                              "waitfor CreateRoomButton 20\n"
                              "wait 0.5\n"
                              "press CreateRoomButton\n"
                              "waitfor RoomNameInput 20\n"
                              "wait 0.5\n"
                              "press RoomNameInput\n"
                              "type " + kGameName + "\n"
                              "press OpenRoomButton\n" + kPlayToTheEnd;

const std::string kJoinRoom = std::string(kToOnlineMenu) +
                              "press RoomsButton\n"
                              "waitfor " + kGameName + " 90\n"
                              "wait 0.5\n"
                              "press " + kGameName + "\n"
                              "wait 0.5\n"
                              "press JoinRoomButton\n" + kPlayToTheEnd;

const std::string kWatch = std::string(kToOnlineMenu) +
                           "press LiveGamesButton\n"
                           "waitfor " + kGameName + " 60\n"
                           "wait 0.5\n"
                           "press " + kGameName + "\n"
                           "wait 0.5\n"
                           "press JoinGameButton\n"
                           "waitfor GameSidepanel 60\n"
                           "# the end panel's title, once the game is over\n"
                           "waitfor ResultLabel 300\n"
                           "wait 3\n"
                           "dump\n";

using SpectatorTest = OnlineFixture;

TEST_F(SpectatorTest, WatcherJoiningMidGameFollowsEveryMoveToTheResult) {
  ClientInstance& white = StartClient(kOpenRoom);
  ClientInstance& black = StartClient(kJoinRoom);
  ASSERT_TRUE(white.log().WaitFor("Move applied: ", 120s)) << "the game did not start";
  ClientInstance& watcher = StartClient(kWatch);

  std::optional<int> sw = white.Wait(400s), sb = black.Wait(400s), sc = watcher.Wait(400s);
  ASSERT_TRUE(sw && sb && sc) << "a script did not end";
  EXPECT_EQ(*sw, 0) << white.Output();
  EXPECT_EQ(*sb, 0) << black.Output();
  ASSERT_EQ(*sc, 0) << watcher.Output();

  // The players saw one game.
  const std::vector<std::string> played = AppliedMoves(white);
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(AppliedMoves(black), played);

  // The watcher: one position, the one after some move the players applied, then the rest.
  const std::vector<std::string> taken = Tagged(watcher, "Position taken: ");
  ASSERT_EQ(taken.size(), 1u) << "a position replaced one the watcher had built from moves\n" << watcher.log().Text();
  std::size_t joinedAfter = 0;
  while (joinedAfter < played.size() && !played[joinedAfter].ends_with("-> " + taken[0])) ++joinedAfter;
  ASSERT_LT(joinedAfter, played.size()) << "the watcher's first position is none the players had: " << taken[0];
  const std::vector<std::string> later(played.begin() + static_cast<std::ptrdiff_t>(joinedAfter) + 1, played.end());
  RecordProperty("joined_after_move", static_cast<int>(joinedAfter) + 1);
  EXPECT_EQ(AppliedMoves(watcher), later) << "joined after move " << joinedAfter + 1;

  // The same result on all three screens.
  const std::string rw = ResultOf(white.Stdout()), rb = ResultOf(black.Stdout());
  ASSERT_FALSE(rw.empty()) << white.Stdout();
  ASSERT_FALSE(rb.empty()) << black.Stdout();
  std::optional<StoredUser> uw = UserOf(white), ub = UserOf(black);
  ASSERT_TRUE(uw && ub);
  const std::string watched = LastResultTitle(watcher.Stdout());
  if (rw == "Draw") {
    EXPECT_EQ(rb, "Draw");
    EXPECT_EQ(watched, "Draw");
  } else {
    EXPECT_NE(rw, rb);
    EXPECT_EQ(watched, (rw == "Victory" ? uw->username : ub->username) + " wins!");
  }
}

// The opener plays black with 15 seconds a turn: the row names white first and shows the
// quarter clock.
TEST_F(SpectatorTest, LiveGamesListShowsARunningGameAndDropsItWhenItEnds) {
  const std::string name = "Short Game";
  ClientInstance& looker = StartClient(std::string(kToOnlineMenu) +
                                       "press LiveGamesButton\n"
                                       "waitfor " + name + " 120\n"
                                       "dump\n"
                                       "waitgone " + name + " 120\n"
                                       "wait 0.5\n"
                                       "dump\n");
  // The list is live before the game starts.
  ASSERT_TRUE(looker.log().WaitFor("spectator:lobby phx_reply", 60s)) << looker.log().Text();
  ClientInstance& opener = StartClient(std::string(kToOnlineMenu) +
                                      "press RoomsButton\n"
                                      "waitfor CreateRoomButton 20\n"
                                      "wait 0.5\n"
                                      "press CreateRoomButton\n"
                                      "waitfor RoomNameInput 20\n"
                                      "wait 0.5\n"
                                      "press RoomNameInput\n"
                                      "type " + name + "\n"
                                      "press ColorBlackButton\n"
                                      "press Time15Button\n"
                                      "press OpenRoomButton\n"
                                      "waitfor GameSidepanel 120\n"
                                      "playout 120 moves 2\n"
                                      "wait 0.5\n"
                                      "press SurrenderButton\n"
                                      "waitfor ConfirmYesButton 10\n"
                                      "wait 0.5\n"
                                      "press ConfirmYesButton\n"
                                      "waitfor ResultLabel 60\n"
                                      "wait 1\n"
                                      "dump\n");
  ClientInstance& joiner = StartClient(std::string(kToOnlineMenu) +
                                      "press RoomsButton\n"
                                      "waitfor " + name + " 90\n"
                                      "wait 0.5\n"
                                      "press " + name + "\n"
                                      "wait 0.5\n"
                                      "press JoinRoomButton\n" + kPlayToTheEnd);
  std::optional<int> so = opener.Wait(300s), sj = joiner.Wait(300s), sl = looker.Wait(300s);
  ASSERT_TRUE(so && sj && sl) << "a script did not end";
  EXPECT_EQ(*so, 0) << opener.Output();
  EXPECT_EQ(*sj, 0) << joiner.Output();
  ASSERT_EQ(*sl, 0) << looker.Output();
  EXPECT_EQ(ResultOf(opener.Stdout()), "Defeat");
  EXPECT_EQ(ResultOf(joiner.Stdout()), "Victory");

  std::optional<StoredUser> uw = UserOf(joiner), ub = UserOf(opener);
  ASSERT_TRUE(uw && ub);
  const std::string screens = looker.Stdout();
  const std::size_t second = screens.find("\nScriptRunner\n", screens.find("ScriptRunner\n") + 1);
  ASSERT_NE(second, std::string::npos) << screens;
  const std::string listed = screens.substr(0, second), after = screens.substr(second);
  const std::size_t row = listed.find("Game_");
  ASSERT_NE(row, std::string::npos) << listed;
  EXPECT_NE(listed.find("NameLabel [text=\"" + name + "\"", row), std::string::npos) << listed;
  EXPECT_NE(listed.find("PlayersLabel [text=\"" + uw->username + "  \xE2\x80\x94  " + ub->username + "\"", row),
            std::string::npos)
      << "white first, then black\n" << listed;
  EXPECT_NE(listed.find("TimeSprite [sprite=time_quad]", row), std::string::npos) << listed;
  EXPECT_EQ(after.find("Game_"), std::string::npos) << after;
}

}  // namespace
}  // namespace e2e
