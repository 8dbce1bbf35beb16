// Two headless clients meet through ranked matchmaking on a real server and play the game
// out by touching squares; both reach the end panel with opposite results (or a draw).
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/OnlineFixture.h"

namespace e2e {
namespace {

const std::string kRankedScript = std::string(kToOnlineMenu) +
                                  "press RankedButton\n"
                                  "waitfor GameSidepanel 60\n"
                                  "playout 240\n"
                                  "wait 3\n"
                                  "dump\n";

using RankedGameTest = OnlineFixture;

TEST_F(RankedGameTest, TwoClientsAreMatchedAndPlayTheGameToAResult) {
  ClientInstance& a = StartClient(kRankedScript);
  ClientInstance& b = StartClient(kRankedScript);
  std::optional<int> sa = a.Wait(300s), sb = b.Wait(300s);
  ASSERT_TRUE(sa && sb) << "a script did not end";
  EXPECT_EQ(*sa, 0) << a.Output();
  EXPECT_EQ(*sb, 0) << b.Output();
  const std::string ra = ResultOf(a.Stdout()), rb = ResultOf(b.Stdout());
  ASSERT_FALSE(ra.empty()) << a.Stdout();
  ASSERT_FALSE(rb.empty()) << b.Stdout();
  if (ra == "Draw") {
    EXPECT_EQ(rb, "Draw");
  } else {
    EXPECT_NE(ra, rb) << "one side wins, the other loses";
    EXPECT_NE(rb, "Draw");
  }
}

}  // namespace
}  // namespace e2e
