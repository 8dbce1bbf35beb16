// A whole single-player game against bot level 0, played by tapping squares through the
// headless client's script runner, to the end panel.
#include <gtest/gtest.h>

#include "tests/e2e/OnlineFixture.h"

namespace e2e {
namespace {

// More human moves than a game against level 0 lasts: each tapmove after the end does nothing.
constexpr int kMostHumanMoves = 150;

std::string WholeGameScript(const std::filesystem::path& endShot) {
  std::string script =
      "wait 1\n"
      "press Language_English\n"
      "# lets the simulated advert service get ready, so the run is the same every time\n"
      "wait 3\n"
      "press PlayButton\n"
      "wait 1\n"
      "press SingleplayerButton\n"
      "wait 1\n"
      "press ModeSingle\n"
      "press Difficulty0\n"
      "press ColorWhite\n"
      "press StartButton\n"
      "# the skippable advert (five seconds) plays before the game\n"
      "waitfor GameBoard 20\n";
  for (int i = 0; i < kMostHumanMoves; ++i) script += "tapmove\n";
  script += "waitfor GameEndedPanel 30\n";
  script += "screenshot " + endShot.string() + "\n";
  return script;
}

using BotGameTest = OnlineFixture;

// Needs the script runner's "waitfor" and "tapmove" commands (asked for; not there yet).
TEST_F(BotGameTest, DISABLED_WholeGameAgainstLevelZeroByTappingSquaresReachesTheEndPanel) {
  std::filesystem::path shot = dir_.path() / "end-panel.png";
  ClientInstance& client = StartClient(WholeGameScript(shot));
  std::optional<int> status = client.Wait(100s);
  ASSERT_TRUE(status) << "the game did not end in time";
  EXPECT_EQ(*status, 0) << client.Output();
  EXPECT_TRUE(std::filesystem::exists(shot));
}

}  // namespace
}  // namespace e2e
