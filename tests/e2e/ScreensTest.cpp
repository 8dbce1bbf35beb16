// The dump readers every end-to-end check stands on: a reader that found nothing would
// make each "is not shown" check pass by itself.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/e2e/Screens.h"

namespace e2e {
namespace {

// Runs the dump readers over one hand-written screen and compares what they return exactly. The
// tests share this constant, which holds near-misses on purpose: two Value cells, a Coins object
// without text before one with it, rows with different parts, and two names starting with Room_.
// Indentation decides what belongs to what, so moving or re-indenting a line changes results in
// several tests.
const std::string kScreen =
    "ScriptRunner\n"
    "Canvas\n"
    "  GameSidepanel\n"
    "    OfferDrawButton [button normal]\n"
    "    RequestRematchButton [button normal] (disabled)\n"
    "  GameEndedPanel\n"
    "    Card\n"
    "      ResultLabel [text=\"White wins!\"]\n"
    "      RewardWidget\n"
    "        Rating\n"
    "          Value [text=\"+12\"]\n"
    "        Coins\n"
    "          Value [text=\"-60\"]\n"
    "  Leaderboard\n"
    "    LeaderboardRow\n"
    "      PositionLabel [text=\"1\"]\n"
    "      UpArrow\n"
    "    LeaderboardRow\n"
    "      PositionLabel [text=\"2\"]\n"
    "  Room_17\n"
    "    Padlock\n"
    "  Room_18\n"
    "  Coins [text=\"300\"]\n";

TEST(ScreensTest, SplitsTheOutputAtEachClosingLineAndLeavesAHalfWrittenDumpOut) {
  // Two closing lines end A and C; D has none yet, so two screens come back.
  const std::string out = "A\n  B\n" + kDumpEnd + "C\n" + kDumpEnd + "D\n  E\n";
  EXPECT_EQ(Screens(out), (std::vector<std::string>{"A\n  B\n", "C\n"}));
  EXPECT_TRUE(Screens("A\n").empty());
}

TEST(ScreensTest, SubtreeHoldsTheObjectAndOnlyWhatIsUnderIt) {
  // The subtree keeps its original blanks and stops at Coins, which is indented by the same eight
  // as Rating.
  EXPECT_EQ(Subtree(kScreen, "Rating"), "        Rating\n          Value [text=\"+12\"]\n");
  EXPECT_EQ(Subtree(kScreen, "Room_17"), "  Room_17\n    Padlock\n");
  EXPECT_EQ(Subtree(kScreen, "Room"), "") << "a name is matched whole";
  EXPECT_EQ(FirstSubtreeStartingWith(kScreen, "Room_"), "  Room_17\n    Padlock\n");
  EXPECT_EQ(FirstSubtreeStartingWith(kScreen, "Game_"), "");
  EXPECT_EQ(Subtrees(kScreen, "LeaderboardRow").size(), 2u);
  EXPECT_NE(Subtree(kScreen, "RequestRematchButton").find("(disabled)"), std::string::npos);
}

TEST(ScreensTest, ReadsNamesAndTextsLineByLine) {
  struct Case {
    const char* name;
    bool listed;
    const char* text;
  };
  // Coins reads 300 because the first Coins has no text of its own and is passed over; Value gives
  // the first of its two texts. Offer is only the start of a longer name, so it is not listed.
  for (const Case& c : {Case{"OfferDrawButton", true, ""}, Case{"RequestRematchButton", true, ""},
                        Case{"ResultLabel", true, "White wins!"}, Case{"Value", true, "+12"},
                        Case{"Coins", true, "300"}, Case{"Offer", false, ""}, Case{"ConfirmYesButton", false, ""}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Lists(kScreen, c.name), c.listed);
    EXPECT_EQ(TextOf(kScreen, c.name), c.text);
  }
  EXPECT_EQ(TextOf(Subtree(Subtree(kScreen, "GameEndedPanel"), "Coins"), "Value"), "-60")
      << "the end panel's cell, not the info bar's coins";
  EXPECT_EQ(ResultTitle(kScreen), "White wins!");
  // Without an end panel the inner subtree is "", and the text read from that is "" too.
  EXPECT_EQ(ResultTitle(Subtree(kScreen, "GameSidepanel")), "");
}

TEST(ScreensTest, RowsListTheirPartsInScreenOrder) {
  const std::vector<std::map<std::string, std::string>> rows = RowsOf(kScreen, "LeaderboardRow");
  ASSERT_EQ(rows.size(), 2u);
  // UpArrow is a key with an empty text here and no key at all in the second row, which is how a
  // shown part without text differs from a hidden one.
  EXPECT_EQ(rows[0], (std::map<std::string, std::string>{{"PositionLabel", "1"}, {"UpArrow", ""}}));
  EXPECT_EQ(rows[1], (std::map<std::string, std::string>{{"PositionLabel", "2"}}));
  EXPECT_TRUE(RowsOf(kScreen, "UserRow").empty());
}

}  // namespace
}  // namespace e2e
