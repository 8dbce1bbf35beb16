// A player alone in ranked matchmaking is offered a game against the server's bot after the
// configured wait, takes it, and plays it to a result while the bot answers every move.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/OnlineFixture.h"
#include "tests/e2e/Scripts.h"
#include "tests/e2e/ServerRecords.h"

namespace e2e {
namespace {

constexpr int kBotOfferSeconds = 3;
constexpr int kBotGameKind = 1;  // how the server records a game against its bot

class BotMatchTest : public OnlineFixture {
 protected:
  // A short wait before the bot is offered; a quick bot; no turn clock, so the game can
  // only end on the board: a bot that stopped answering would leave the game unfinished.
  nlohmann::json ServerSettings() const override {
    return {{"configuration", {{"matchmaking_disable_bot_duration", kBotOfferSeconds}}},
            {"ranked_time_limit_seconds", 0},
            {"bot_time_budget_ms", 50},
            {"bot_think_min_ms", 0},
            {"bot_think_max_ms", 200}};
  }
};

TEST_F(BotMatchTest, BotButtonAfterTheWaitStartsAGameTheBotPlaysToAResult) {
  ClientInstance& client = StartClient(std::string(kToOnlineMenu) +
                                       "press RankedButton\n"
                                       "waitfor Searching 30\n"
                                       "dump\n"
                                       "waitfor BotMatchButton 60\n"
                                       "wait 0.5\n"
                                       "press BotMatchButton\n"
                                       "waitfor GameSidepanel 60\n" +
                                       PlayedOut(300));
  ASSERT_NO_FATAL_FAILURE(ScriptsEnd({&client}, 400s));

  const std::string out = client.Stdout();
  // The first dump is the search page, before the offer.
  const std::size_t end = out.find("GameEndedPanel");
  ASSERT_NE(end, std::string::npos) << out;
  EXPECT_EQ(out.rfind("BotMatchButton", end), std::string::npos) << "the bot was offered before the wait";
  EXPECT_FALSE(ResultOf(out).empty()) << out.substr(end, 3000);

  std::vector<ServerGame> games = ServerGames(server());
  ASSERT_EQ(games.size(), 1u);
  const ServerGame& game = games.front();
  EXPECT_EQ(game.kind, kBotGameKind);
  EXPECT_NE(game.white.has_value(), game.black.has_value()) << "one human seat, one bot seat";
  EXPECT_TRUE(game.finished);
  // Ended on the board: no legal move left or a draw rule, not a failing bot.
  EXPECT_TRUE(game.outcome == "no moves left" || game.outcome == "draw rule") << game.outcome;
}

// Against the bot a rematch needs nobody else's consent: one press starts the next game.
TEST_F(BotMatchTest, SurrenderedBotGameIsRematchedAtOnceAndPlayedToAResult) {
  ClientInstance& client = StartClient(std::string(kToOnlineMenu) +
                                       "press RankedButton\n"
                                       "waitfor BotMatchButton 60\n"
                                       "wait 0.5\n"
                                       "press BotMatchButton\n" +
                                       kSurrenderedAtFirstTurn +
                                       "press RequestRematchButton\n"
                                       "# the next game's first turn (the old side panel is faded out)\n"
                                       "waitfor WhiteTurn 60\n" +
                                       PlayedOut(300));
  ASSERT_NO_FATAL_FAILURE(ScriptsEnd({&client}, 400s));
  EXPECT_FALSE(ResultOf(client.Stdout()).empty()) << client.Stdout();

  std::vector<ServerGame> games = ServerGames(server());
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0].outcome, "surrender");
  EXPECT_TRUE(games[1].outcome == "no moves left" || games[1].outcome == "draw rule") << games[1].outcome;
  for (const ServerGame& g : games) EXPECT_EQ(g.kind, kBotGameKind);
  EXPECT_EQ(games[1].white, games[0].white) << "the same sides again";
  EXPECT_EQ(games[1].black, games[0].black);
}

}  // namespace
}  // namespace e2e
