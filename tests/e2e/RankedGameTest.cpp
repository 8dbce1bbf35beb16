// Two headless clients meet through ranked matchmaking on a real server and play the game
// out by touching squares; both reach the end panel with opposite results (or a draw).
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/OnlineFixture.h"
#include "tests/e2e/Scripts.h"

namespace e2e {
namespace {

const std::string kRankedScript = kToRankedGame + PlayedOut(240);

using RankedGameTest = OnlineFixture;

TEST_F(RankedGameTest, TwoClientsAreMatchedAndPlayTheGameToAResult) {
  ClientInstance& a = StartClient(kRankedScript);
  ClientInstance& b = StartClient(kRankedScript);
  ASSERT_NO_FATAL_FAILURE(ScriptsEnd({&a, &b}, 300s));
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
