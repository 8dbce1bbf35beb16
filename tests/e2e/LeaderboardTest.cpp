// The leaderboard end to end: two guests play a ranked game that one of them gives up; back
// in the menus, both open the leaderboard and see the winner above the loser with the
// ratings the game gave them, and their own place.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/e2e/OnlineFixture.h"
#include "tests/e2e/Screens.h"
#include "tests/e2e/Scripts.h"

namespace e2e {
namespace {

constexpr int kStartRating = 1500;

// Which of the three change marks the row shows; "" unless exactly one.
std::string Mark(const std::map<std::string, std::string>& row) {
  std::string shown;
  for (const char* mark : {"UpArrow", "DownArrow", "SameDot"})
    if (row.count(mark)) shown += shown.empty() ? mark : "+";
  return shown.find('+') == std::string::npos ? shown : "";
}

int Number(const std::string& text) {
  try {
    return std::stoi(text);
  } catch (const std::exception&) {
    return -1;
  }
}

// From the end of a game back to the menus and on to the leaderboard.
const std::string kToLeaderboard = "wait 2\n"
                                   "dump\n"
                                   "press ExitButton\n"
                                   "waitfor PlayButton 60\n"
                                   "wait 0.5\n" +
                                   kMenuToOnline +
                                   "press LeaderboardButton\n"
                                   "waitfor LeaderboardRow 20\n"
                                   "wait 1\n"
                                   "dump\n";

// A couple of moves prove both are in the game; then the loser gives up.
const std::string kGiveUp = kToRankedGame +
                            "playout 120 moves 2\n"
                            "wait 0.5\n" +
                            kSurrendered +
                            "waitfor ResultLabel 60\n" +
                            kToLeaderboard;

const std::string kPlayOn = kToRankedGame +
                            "playout 180\n" +
                            kToLeaderboard;

class LeaderboardTest : public OnlineFixture {
 protected:
  nlohmann::json ServerSettings() const override {
    return {{"starting_rating", kStartRating}, {"leaderboard_refresh_seconds", 1}};
  }
};

TEST_F(LeaderboardTest, WinnerOfARankedGameIsListedAboveTheLoserWithTheNewRatings) {
  ClientInstance& loser = StartClient(kGiveUp);
  ClientInstance& winner = StartClient(kPlayOn);
  ASSERT_NO_FATAL_FAILURE(ScriptsEnd({&loser, &winner}, 300s));
  EXPECT_EQ(ResultOf(loser.Stdout()), "Defeat");
  EXPECT_EQ(ResultOf(winner.Stdout()), "Victory");
  std::optional<StoredUser> ul = UserOf(loser), uw = UserOf(winner);
  ASSERT_TRUE(ul && uw);

  for (ClientInstance* viewer : {&loser, &winner}) {
    SCOPED_TRACE(viewer == &loser ? "the loser's leaderboard" : "the winner's leaderboard");
    const std::vector<std::string> screens = Screens(*viewer);
    ASSERT_FALSE(screens.empty()) << viewer->Stdout();
    const std::string& screen = screens.back();
    const auto rows = RowsOf(screen, "LeaderboardRow");
    ASSERT_EQ(rows.size(), 2u) << screen;
    EXPECT_EQ(rows[0].at("UsernameLabel"), uw->username);
    EXPECT_EQ(rows[0].at("PositionLabel"), "1");
    EXPECT_GT(Number(rows[0].at("RatingLabel")), kStartRating);
    EXPECT_EQ(rows[1].at("UsernameLabel"), ul->username);
    EXPECT_EQ(rows[1].at("PositionLabel"), "2");
    EXPECT_LT(Number(rows[1].at("RatingLabel")), kStartRating);
    // The winner went up a place or kept the first; the loser went down or kept the second.
    EXPECT_TRUE(Mark(rows[0]) == "UpArrow" || Mark(rows[0]) == "SameDot") << Mark(rows[0]);
    EXPECT_TRUE(Mark(rows[1]) == "DownArrow" || Mark(rows[1]) == "SameDot") << Mark(rows[1]);
    EXPECT_EQ(Mark(rows[0]) == "UpArrow", Mark(rows[1]) == "DownArrow") << "two places swap or none";
    // The own place: the viewer's row of the list again.
    const auto own = RowsOf(screen, "UserRow");
    ASSERT_EQ(own.size(), 1u) << screen;
    EXPECT_EQ(own[0], rows[viewer == &loser ? 1 : 0]);
  }
}

}  // namespace
}  // namespace e2e
