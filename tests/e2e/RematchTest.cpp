// Two players matched in ranked end their game (one surrenders) and ask for a rematch: when
// both can pay, a new game with the same players starts on both screens and is played out;
// when one cannot, that player is told so and no new game starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/OnlineFixture.h"
#include "tests/e2e/Screens.h"
#include "tests/e2e/Scripts.h"
#include "tests/e2e/ServerRecords.h"

namespace e2e {
namespace {

constexpr int kRankedKind = 0;

// Matched, the first turn open, then surrendered through the side panel's confirmation; the
// rematch panel is showing.
const std::string kMatchAndSurrender = std::string(kToOnlineMenu) +
                                       "press RankedButton\n" +
                                       kSurrenderedAtFirstTurn;

// Matched, then waits for the opponent to give up; the rematch panel is showing.
const std::string kMatchAndWin = kToRankedGame +
                                 "waitfor RequestRematchButton 60\n"
                                 "wait 0.5\n";

using RematchTest = OnlineFixture;

TEST_F(RematchTest, BothAskAndANewGameWithTheSamePlayersStartsAndIsPlayed) {
  // The new game: its first turn open (the old scene's side panel is faded out), then played.
  const std::string newGame =
      "press RequestRematchButton\n"
      "waitfor WhiteTurn 60\n"
      "dump\n" +
      PlayedOut(240);
  // The loser asks first; the winner sees the request, then asks too.
  ClientInstance& loser = StartClient(kMatchAndSurrender + "dump\n" + newGame);
  ClientInstance& winner = StartClient(kMatchAndWin + "waitfor RematchBadge 60\nwait 0.5\ndump\n" + newGame);
  ASSERT_NO_FATAL_FAILURE(ScriptsEnd({&loser, &winner}, 400s));

  const std::vector<std::string> l = Screens(loser), w = Screens(winner);
  ASSERT_EQ(l.size(), 3u) << loser.Stdout();
  ASSERT_EQ(w.size(), 3u) << winner.Stdout();
  // The first game's end: results, the rematch panel with the game's cost, and on the
  // winner's side the badge of the loser's request.
  EXPECT_EQ(ResultOf(l[0]), "Defeat");
  EXPECT_EQ(ResultOf(w[0]), "Victory");
  EXPECT_EQ(TextOf(l[0], "RematchCost"), "60");
  EXPECT_TRUE(Lists(w[0], "RematchBadge")) << w[0];
  EXPECT_TRUE(Lists(w[0], "RequestRematchButton")) << "the winner has not asked yet";

  struct Side {
    const char* name;
    const std::vector<std::string>& dumps;
  };
  for (const Side& side : {Side{"loser", l}, Side{"winner", w}}) {
    SCOPED_TRACE(side.name);
    const std::string& fresh = side.dumps[1];
    // A fresh game scene: no end panel, no rematch panel, every piece at its start, the
    // same opponent.
    EXPECT_EQ(ResultOf(fresh), "");
    EXPECT_FALSE(Lists(fresh, "RematchPanel")) << fresh;
    EXPECT_EQ(TextOf(fresh, "WhitePiecesLabel"), "12");
    EXPECT_EQ(TextOf(fresh, "BlackPiecesLabel"), "12");
    EXPECT_FALSE(TextOf(fresh, "OpponentName").empty());
    EXPECT_EQ(TextOf(fresh, "OpponentName"), TextOf(side.dumps[0], "OpponentName"));
  }
  // The new game was played to its end on both screens.
  const std::string rl = ResultOf(l[2]), rw = ResultOf(w[2]);
  ASSERT_FALSE(rl.empty()) << l[2];
  ASSERT_FALSE(rw.empty()) << w[2];
  if (rl == "Draw")
    EXPECT_EQ(rw, "Draw");
  else
    EXPECT_NE(rl, rw);

  // The server played two ranked games between the same two accounts on the same sides.
  const std::vector<ServerGame> games = ServerGames(server());
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0].outcome, "surrender");
  for (const ServerGame& g : games) {
    EXPECT_EQ(g.kind, kRankedKind);
    EXPECT_TRUE(g.finished) << g.id;
    EXPECT_TRUE(g.white && g.black);
  }
  EXPECT_EQ(games[1].white, games[0].white);
  EXPECT_EQ(games[1].black, games[0].black);
  EXPECT_NE(games[1].id, games[0].id);
}

class RematchWithoutCoinsTest : public OnlineFixture {
 protected:
  static constexpr int kCost = 60;
  // Coins for one ranked game: its loser has none left for the next.
  nlohmann::json ServerSettings() const override {
    return {{"starting_coins", kCost}, {"costs", {{"game", {{"ranked", {{"coins", kCost}}}}}}}};
  }
};

TEST_F(RematchWithoutCoinsTest, LoserWhoCannotPayIsToldSoAndNoGameStarts) {
  // The winner asks; the loser sees the request, asks too, is refused for lack of coins,
  // closes the notice and leaves, which declines the winner's request.
  ClientInstance& loser = StartClient(kMatchAndSurrender +
                                      "waitfor RematchBadge 60\n"
                                      "wait 0.5\n"
                                      "press RequestRematchButton\n"
                                      "waitfor Not enough coins 30\n"
                                      "wait 0.5\n"
                                      "dump\n"
                                      "press Cancel\n"
                                      "wait 0.5\n"
                                      "press ExitButton\n"
                                      "waitfor PlayButton 30\n");
  ClientInstance& winner = StartClient(kMatchAndWin +
                                       "press RequestRematchButton\n"
                                       "waitfor Rematch declined 60\n"
                                       "wait 0.5\n"
                                       "dump\n");
  ASSERT_NO_FATAL_FAILURE(ScriptsEnd({&loser, &winner}, 300s));

  const std::vector<std::string> l = Screens(loser), w = Screens(winner);
  ASSERT_EQ(l.size(), 1u) << loser.Stdout();
  ASSERT_EQ(w.size(), 1u) << winner.Stdout();
  // The notice over the finished game, whose end panel stays.
  EXPECT_EQ(ResultOf(l[0]), "Defeat");
  EXPECT_TRUE(Lists(l[0], "Panel_Dialog")) << l[0];
  EXPECT_NE(l[0].find("Title [text=\"Not enough coins\"]"), std::string::npos) << l[0];
  EXPECT_FALSE(Lists(l[0], "RequestRematchButton")) << "asked once, the button is gone";
  EXPECT_EQ(ResultOf(w[0]), "Victory");
  EXPECT_EQ(TextOf(w[0], "RematchStatus"), "Rematch declined");
  EXPECT_FALSE(Lists(w[0], "RequestRematchButton")) << w[0];

  // One game only, and the balances that made the refusal right.
  const std::vector<ServerGame> games = ServerGames(server());
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].outcome, "surrender");
  std::optional<StoredUser> lu = UserOf(loser), wu = UserOf(winner);
  ASSERT_TRUE(lu && wu);
  EXPECT_EQ(lu->coins, 0);
  EXPECT_EQ(wu->coins, 2 * kCost);
}

}  // namespace
}  // namespace e2e
