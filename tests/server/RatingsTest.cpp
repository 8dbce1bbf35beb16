/*
 * Checks ratings and coins at three levels: the Glicko-2 update as a plain function, the store's
 * bookkeeping, and a restart of the whole Services on a database file. In the store tests
 * StartGame takes the entry costs and SettleGame pays out, with amounts counted from the 300 coins
 * a guest starts with.
 */
#include "OnlineFixture.h"

#include "server/Glicko2.h"
#include "server/Token.h"

#include <filesystem>

using namespace servertest;

namespace {

TEST(Glicko2, MatchesThePublishedExample) {
  // Glickman's worked example: one period of three games.
  server::Glicko player{1500, 200, 0.06};
  // Each game is the opponent's values and the score: 1 for a win, 0 for a loss, 0.5 for a draw.
  auto           after = server::Glicko2Update(player, {{{1400, 30, 0.06}, 1.0},
                                                        {{1550, 100, 0.06}, 0.0},
                                                        {{1700, 300, 0.06}, 0.0}});
  EXPECT_NEAR(after.rating, 1464.06, 0.01);
  EXPECT_NEAR(after.deviation, 151.52, 0.01);
  EXPECT_NEAR(after.volatility, 0.05999, 0.00001);
}

TEST(Glicko2, APeriodWithoutGamesOnlyWidensTheDeviation) {
  server::Glicko player{1700, 50, 0.06};
  auto           after = server::Glicko2Update(player, {});
  EXPECT_EQ(after.rating, 1700);
  EXPECT_GT(after.deviation, 50);
  // Idle periods widen the deviation only up to 350, where this player already is.
  EXPECT_LE(server::Glicko2Update({1500, 350, 0.06}, {}).deviation, 350);
}

TEST(Glicko2, AWinAgainstTheStrongerGainsMoreThanAgainstTheWeaker) {
  server::Glicko me{1500, 100, 0.06};
  double         strong = server::Glicko2Update(me, {{{1800, 100, 0.06}, 1.0}}).rating - 1500;
  double         weak   = server::Glicko2Update(me, {{{1200, 100, 0.06}, 1.0}}).rating - 1500;
  EXPECT_GT(strong, weak);
  EXPECT_GT(weak, 0);
  // A draw between equals is exactly the expected score, so the rating stays put apart from
  // rounding.
  EXPECT_NEAR(server::Glicko2Update(me, {{me, 0.5}}).rating, 1500, 1e-9);
}

class GameStoreTest : public ServicesFixture {};

TEST_F(GameStoreTest, EntryCostsAreTakenFromBothOrNeither) {
  auto rich = Guest().id, poor = Guest().id;
  auto& store = services->store;
  // A game with an empty second seat and a cost of 250 brings poor down to 50. It is left running,
  // so the coins stay away.
  ASSERT_TRUE(store.StartGame({"drain", server::GameKind::Room, poor, 0, 250, 0}));
  // Rich could pay 60 but poor has 50, so the start fails and rich must still have all 300.
  EXPECT_FALSE(store.StartGame({"g1", server::GameKind::Ranked, rich, poor, 60, 0}));
  EXPECT_EQ(store.LoadProfile(rich)->coins, 300);
  EXPECT_EQ(store.LoadProfile(poor)->coins, 50);
  // A cost equal to the balance is allowed and leaves 0.
  EXPECT_TRUE(store.StartGame({"g2", server::GameKind::Ranked, rich, poor, 50, 0}));
  // Free and without an opponent, so only the used id can be the reason for refusal.
  EXPECT_FALSE(store.StartGame({"g2", server::GameKind::Ranked, rich, 0, 0, 0}));  // id taken
  EXPECT_EQ(store.LoadProfile(rich)->coins, 250);
  EXPECT_EQ(store.LoadProfile(poor)->coins, 0);
}

TEST_F(GameStoreTest, AGameIsSettledOnce) {
  auto  a = Guest().id, b = Guest().id;
  auto& store = services->store;
  ASSERT_TRUE(store.StartGame({"g", server::GameKind::Room, a, b, 30, 0}));
  // The winner receives both entry costs, 2 x 30: 300 - 30 + 60 = 330. The loser receives nothing
  // and stays at 270.
  std::vector<server::SeatSettlement> seats{{a, 60, std::nullopt, true, false}, {b, 0, std::nullopt, false, true}};
  EXPECT_TRUE(store.SettleGame("g", seats, "surrender", 1));
  // A repeated settlement must fail without paying again; the balances below would show a second
  // payout.
  EXPECT_FALSE(store.SettleGame("g", seats, "surrender", 2));
  EXPECT_FALSE(store.SettleGame("unknown", seats, "surrender", 2));
  EXPECT_EQ(store.LoadProfile(a)->coins, 330);
  EXPECT_EQ(store.LoadProfile(b)->coins, 270);
  EXPECT_EQ(store.LoadProfile(a)->onlineStats.room.wins, 1);
  EXPECT_EQ(store.LoadProfile(b)->onlineStats.room.loses, 1);
  EXPECT_TRUE(store.RunningGames().empty());
}

TEST(ServerRestart, AGameCutByARestartEndsAsNoContestWithCostsRefunded) {
  auto dir = std::filesystem::temp_directory_path() / ("vesk-restart-" + server::RandomHex(6));
  std::filesystem::create_directories(dir);
  server::ServerSettings s;
  // A real file, because an in-memory database would not survive the first Services.
  s.dbPath = (dir / "server.db").string();
  server::AccountId white = 0, black = 0;
  std::string       gameId;
  {
    // The inner scope destroys this server before the second opens the same file, with the game
    // still unsettled.
    server::Services first(s, std::make_shared<ManualScheduler>(), nullptr);
    white     = first.accounts.CreateGuest().id;
    black     = first.accounts.CreateGuest().id;
    // The cost of 30 has to equal the configured ranked cost, which the coin check below
    // subtracts.
    auto game = first.matches.Create({server::GameKind::Ranked, white, black, 30, "Ranked"});
    ASSERT_TRUE(game);
    gameId = *game->id;
    EXPECT_EQ(first.accounts.Profile(white)->coins, s.startingCoins - s.costs.game.ranked.coins);
  }
  {
    // Nothing is called between construction and the checks, so starting up must itself end the
    // game and refund both players.
    server::Services second(s, std::make_shared<ManualScheduler>(), nullptr);
    EXPECT_TRUE(second.accounts.RunningGames().empty());
    for (auto id : {white, black}) {
      auto profile = second.accounts.Profile(id);
      EXPECT_EQ(profile->coins, s.startingCoins);
      EXPECT_EQ(profile->rating, s.startingRating);
      EXPECT_EQ(profile->onlineStats.ranked.wins + profile->onlineStats.ranked.loses, 0);
    }
    // The game is not resumed either: no match is live after the restart.
    EXPECT_EQ(second.matches.count(), 0u);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
