// The leaderboard end to end: two guests play a ranked game that one of them gives up; back
// in the menus, both open the leaderboard and see the winner above the loser with the
// ratings the game gave them, and their own place.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/e2e/OnlineFixture.h"

namespace e2e {
namespace {

constexpr int kStartRating = 1500;

// The parts of every object named `rowName` in a `dump`, in screen order: each shown part by
// name with its text ("" for a part without one). A row's parts are the lines indented
// deeper than the row's own line; a hidden part is not in a dump.
std::vector<std::map<std::string, std::string>> Rows(const std::string& screen, const std::string& rowName) {
  std::vector<std::map<std::string, std::string>> rows;
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < screen.size();) {
    std::size_t end = screen.find('\n', at);
    if (end == std::string::npos) end = screen.size();
    lines.push_back(screen.substr(at, end - at));
    at = end + 1;
  }
  auto depth = [](const std::string& line) { return line.find_first_not_of(' '); };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t d = depth(lines[i]);
    if (d == std::string::npos || lines[i].compare(d, std::string::npos, rowName) != 0) continue;
    std::map<std::string, std::string> row;
    for (std::size_t j = i + 1; j < lines.size() && depth(lines[j]) != std::string::npos && depth(lines[j]) > d; ++j) {
      const std::string& part = lines[j];
      const std::size_t nameAt = depth(part), text = part.find("[text=\"");
      const std::string name = part.substr(nameAt, part.find(' ', nameAt) - nameAt);
      row[name] = text == std::string::npos ? "" : part.substr(text + 7, part.find('"', text + 7) - (text + 7));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// The last `dump` a client wrote: from the last line naming the first root, the script runner.
std::string LastDump(const std::string& output) {
  const std::size_t at = output.rfind("ScriptRunner\n");
  return at == std::string::npos ? "" : output.substr(at);
}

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
                                   "wait 0.5\n"
                                   "press PlayButton\n"
                                   "waitfor OnlineButton 20\n"
                                   "wait 0.5\n"
                                   "press OnlineButton\n"
                                   "waitfor LeaderboardButton 20\n"
                                   "wait 0.5\n"
                                   "press LeaderboardButton\n"
                                   "waitfor LeaderboardRow 20\n"
                                   "wait 1\n"
                                   "dump\n";

// A couple of moves prove both are in the game; then the loser gives up.
const std::string kGiveUp = std::string(kToOnlineMenu) +
                            "press RankedButton\n"
                            "waitfor GameSidepanel 60\n"
                            "playout 120 moves 2\n"
                            "wait 0.5\n"
                            "press SurrenderButton\n"
                            "waitfor ConfirmYesButton 10\n"
                            "wait 0.5\n"
                            "press ConfirmYesButton\n"
                            "waitfor ResultLabel 60\n" +
                            kToLeaderboard;

const std::string kPlayOn = std::string(kToOnlineMenu) +
                            "press RankedButton\n"
                            "waitfor GameSidepanel 60\n"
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
  std::optional<int> sl = loser.Wait(300s), sw = winner.Wait(300s);
  ASSERT_TRUE(sl && sw) << "a script did not end";
  ASSERT_EQ(*sl, 0) << loser.Output();
  ASSERT_EQ(*sw, 0) << winner.Output();
  EXPECT_EQ(ResultOf(loser.Stdout()), "Defeat");
  EXPECT_EQ(ResultOf(winner.Stdout()), "Victory");
  std::optional<StoredUser> ul = UserOf(loser), uw = UserOf(winner);
  ASSERT_TRUE(ul && uw);

  for (ClientInstance* viewer : {&loser, &winner}) {
    SCOPED_TRACE(viewer == &loser ? "the loser's leaderboard" : "the winner's leaderboard");
    const std::string screen = LastDump(viewer->Stdout());
    const auto rows = Rows(screen, "LeaderboardRow");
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
    const auto own = Rows(screen, "UserRow");
    ASSERT_EQ(own.size(), 1u) << screen;
    EXPECT_EQ(own[0], rows[viewer == &loser ? 1 : 0]);
  }
}

}  // namespace
}  // namespace e2e
