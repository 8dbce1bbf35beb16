// A whole single-player game against bot level 0, played by tapping squares through the
// headless client's script runner, to the end panel.
#include <gtest/gtest.h>

#include "tests/e2e/OnlineFixture.h"

namespace e2e {
namespace {

std::string WholeGameScript(const std::filesystem::path& endShot) {
  // No advert comes first (skippable adverts are off by default): Start opens the board.
  return "waitfor Language_English 20\n"
         "wait 1\n"
         "press Language_English\n"
         "waitfor PlayButton 20\n"
         "wait 1\n"
         "press PlayButton\n"
         "waitfor SingleplayerButton 20\n"
         "wait 1\n"
         "press SingleplayerButton\n"
         "waitfor StartButton 20\n"
         "wait 1\n"
         "press ModeSingle\n"
         "press Difficulty0\n"
         "press ColorWhite\n"
         "press StartButton\n"
         "wait 2\n"
         "# taps the squares of a legal move whenever it is White's turn, until the game ends;\n"
         "# the bot shows up to 0.9 s of thought a move, so a game takes a while\n"
         "playout 200\n"
         "# the end panel comes after the last move's animation\n"
         "wait 3\n"
         "dump\n"
         "screenshot " +
         endShot.string() + "\n";
}

using BotGameTest = OnlineFixture;

TEST_F(BotGameTest, WholeGameAgainstLevelZeroByTappingSquaresReachesTheEndPanel) {
  std::filesystem::path shot = dir_.path() / "end-panel.png";
  ClientInstance& client = StartClient(WholeGameScript(shot));
  std::optional<int> status = client.Wait(300s);
  ASSERT_TRUE(status) << "the script did not end";
  EXPECT_EQ(*status, 0) << client.Output();

  // The dump of the screen after the game: the end panel with one of the three results.
  std::string screen = client.Stdout();
  std::size_t panel = screen.find("GameEndedPanel");
  ASSERT_NE(panel, std::string::npos) << "no end panel on the screen\n" << screen;
  bool result = false;
  for (const char* text : {"Victory", "Defeat", "Draw"})
    result = result || screen.find("ResultLabel [text=\"" + std::string(text) + "\"", panel) != std::string::npos;
  EXPECT_TRUE(result) << screen.substr(panel, 3000);
  EXPECT_TRUE(std::filesystem::exists(shot));
}

}  // namespace
}  // namespace e2e
