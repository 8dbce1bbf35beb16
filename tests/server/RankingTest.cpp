// The in-memory ranking against a plain sort of the same accounts: places, the deltas one
// change leaves, and who the change reports as moved.
#include "server/Ranking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

using server::AccountId;
using server::Ranking;

namespace {

// Places by a full sort: rating high to low, the older (smaller) id first on a tie.
std::map<AccountId, int> Sorted(const std::map<AccountId, Ranking::Listed>& all, int minGames) {
  std::vector<Ranking::Listed> listed;
  // Accounts with too few rated games are left out of the result altogether, which the test below
  // reads as place 0.
  for (const auto& [id, a] : all)
    if (a.ratedGames >= minGames) listed.push_back(a);
  std::sort(listed.begin(), listed.end(), [](const auto& x, const auto& y) {
    return x.rating != y.rating ? x.rating > y.rating : x.id < y.id;
  });
  std::map<AccountId, int> places;
  for (std::size_t i = 0; i < listed.size(); ++i) places[listed[i].id] = static_cast<int>(i) + 1;
  return places;
}

struct Case {
  const char* name;
  int         accounts;
  int         minGames;
  int         swing;  // rating change per game
};

class RankingCases : public ::testing::TestWithParam<Case> {};

// After each game every account's place and delta is compared with two full sorts, one from before
// the game and one from after.
TEST_P(RankingCases, PlacesAndDeltasMatchAFullSortAfterEveryGame) {
  const Case&                             c = GetParam();
  // A fixed seed makes a failing game number repeatable.
  std::mt19937                            rng(7);
  std::map<AccountId, Ranking::Listed>    all;
  std::vector<Ranking::Listed>            load;
  for (AccountId id = 1; id <= c.accounts; ++id) {
    // Accounts start with 0 to 2 rated games. With minGames 3 the list therefore begins empty and
    // fills as accounts play, which covers joining it.
    Ranking::Listed a{id, 1400 + static_cast<int>(rng() % 200), static_cast<int>(rng() % 3), "p" + std::to_string(id)};
    all[id] = a;
    load.push_back(a);
  }
  Ranking ranking(c.minGames);
  ranking.Load(load);
  auto before = Sorted(all, c.minGames);
  for (int game = 0; game < 60; ++game) {
    AccountId w = 1 + static_cast<AccountId>(rng() % c.accounts), l = 1 + static_cast<AccountId>(rng() % c.accounts);
    if (w == l) continue;
    all[w].rating += c.swing;
    all[l].rating -= c.swing;
    ++all[w].ratedGames;
    ++all[l].ratedGames;
    // Both accounts go in with their new ratings in one call, so the deltas describe the whole
    // game and not one half of it.
    auto moves = ranking.Rate({all[w], all[l]});
    auto after = Sorted(all, c.minGames);
    std::set<AccountId> moved(moves.moved.begin(), moves.moved.end());
    int highest = 0;
    for (const auto& [id, a] : all) {
      // The count checks keep operator[] from inserting accounts that have no place.
      int was = before.count(id) ? before[id] : 0, now = after.count(id) ? after[id] : 0;
      ASSERT_EQ(ranking.PlaceOf(id), now) << "game " << game << ", account " << id;
      auto entry = ranking.EntryOf(id);
      // Negative means a climb: from place 5 to 3 is -2. An account that has just entered the list
      // has no earlier place to compare with, so its delta is 0.
      int  delta = was > 0 && now > 0 ? now - was : 0;
      ASSERT_EQ(entry.delta, delta) << "game " << game << ", account " << id;
      // A newcomer at place 7 has delta 0 but went from 0 to 7, so it must be reported as well.
      // Reporting an account that did not move is tolerated.
      if (was != now || delta != 0) {
        ASSERT_TRUE(moved.count(id)) << "game " << game << ": account " << id << " moved unreported";
        // Keeps the smallest place number among those that moved, the one nearest the top.
        if (now > 0 && (highest == 0 || now < highest)) highest = now;
      }
    }
    if (highest > 0) {
      // The reported place may be nearer the top than necessary, but not further down.
      EXPECT_LE(moves.highestPlace, highest) << "the top would miss a change";
    }
    auto top = ranking.Top(5);
    // While fewer than five accounts are listed, the top is just as short.
    ASSERT_EQ(top.entries.size(), std::min<std::size_t>(5, after.size()));
    for (std::size_t i = 0; i < top.entries.size(); ++i) EXPECT_EQ(top.entries[i].position, static_cast<int>(i) + 1);
    before = after;
  }
}

INSTANTIATE_TEST_SUITE_P(Ranking, RankingCases,
                         ::testing::Values(Case{"small_swings", 40, 0, 8}, Case{"large_swings", 40, 0, 150},
                                           Case{"ties", 12, 0, 0}, Case{"joining_the_list", 40, 3, 20}),
                         [](const auto& info) { return info.param.name; });

TEST(Ranking, AnUnlistedAccountHasItsNameAndRatingButNoPlace) {
  Ranking ranking(1);
  ranking.Load({{1, 1600, 0, "ann"}, {2, 1500, 1, "bob"}});
  ranking.Add({3, 1500, 0, "cid"});
  // One rated game is required, so ann has no place despite the higher rating, and bob with 1500
  // is first.
  EXPECT_EQ(ranking.PlaceOf(1), 0);
  EXPECT_EQ(ranking.EntryOf(1).username, "ann");
  EXPECT_EQ(ranking.EntryOf(1).rating, 1600);
  EXPECT_EQ(ranking.PlaceOf(2), 1);
  EXPECT_EQ(ranking.PlaceOf(3), 0);
  EXPECT_EQ(ranking.EntryOf(42).position, 0) << "an unknown id is no place, not a fault";
  ranking.Rename(2, "bea");
  EXPECT_EQ(ranking.Top(10).entries.at(0).username, "bea");
}

}  // namespace
