// Watching a live game end to end: two clients play a room game out while a third, started
// once the game is under way, finds it among the live games and watches it. The watcher
// takes the position of the moment it joins, then every later move, and ends on the same
// result as the players. The live list shows a game while it runs and drops it at its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/ClientRecords.h"
#include "tests/e2e/OnlineFixture.h"
#include "tests/e2e/Screens.h"
#include "tests/e2e/Scripts.h"

namespace e2e {
namespace {

const std::string kGameName = "Watched Game";

const std::string kPlayToTheEnd = "waitfor GameSidepanel 120\n" + PlayedOut(300);

const std::string kOpenRoom = OpenRoom(kGameName) + kPlayToTheEnd;

const std::string kJoinRoom = FindRoom(kGameName) + "press JoinRoomButton\n" + kPlayToTheEnd;

const std::string kWatch = ChosenFromList("LiveGamesButton", kGameName, 60) +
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

  ASSERT_NO_FATAL_FAILURE(ScriptsEnd({&white, &black, &watcher}, 400s));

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
  const std::vector<std::string> watcherScreens = Screens(watcher);
  ASSERT_FALSE(watcherScreens.empty()) << watcher.Stdout();
  const std::string watched = ResultTitle(watcherScreens.back());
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
  ClientInstance& looker = StartClient(ListedThenGone("LiveGamesButton", name, 120, 120));
  // The list is live before the game starts.
  ASSERT_TRUE(looker.log().WaitFor("spectator:lobby phx_reply", 60s)) << looker.log().Text();
  ClientInstance& opener = StartClient(OpenRoom(name,
                                               "press ColorBlackButton\n"
                                               "press Time15Button\n") +
                                      "waitfor GameSidepanel 120\n"
                                      "playout 120 moves 2\n"
                                      "wait 0.5\n" +
                                      kSurrendered +
                                      "waitfor ResultLabel 60\n"
                                      "wait 1\n"
                                      "dump\n");
  ClientInstance& joiner = StartClient(FindRoom(name) + "press JoinRoomButton\n" + kPlayToTheEnd);
  ASSERT_NO_FATAL_FAILURE(ScriptsEnd({&opener, &joiner, &looker}, 300s));
  EXPECT_EQ(ResultOf(opener.Stdout()), "Defeat");
  EXPECT_EQ(ResultOf(joiner.Stdout()), "Victory");

  std::optional<StoredUser> uw = UserOf(joiner), ub = UserOf(opener);
  ASSERT_TRUE(uw && ub);
  const std::vector<std::string> screens = Screens(looker);
  ASSERT_GE(screens.size(), 2u) << looker.Stdout();
  const std::string& listed = screens[0];
  const std::string& after = screens[1];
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
