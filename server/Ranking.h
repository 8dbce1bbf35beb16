#pragma once
// The leaderboard's order kept in memory: accounts by rating (highest first, then the older
// account), so a place is a lookup and a rated game reorders only the places between where
// its players were and where they are now.
#include "net/records/LeaderboardData.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace server {

using AccountId = std::int64_t;

class Ranking {
 public:
  struct Listed {
    AccountId   id = 0;
    int         rating = 0;
    int         ratedGames = 0;
    std::string username;
  };
  // What one change did: the accounts whose place or delta moved, and whether the top did.
  struct Moves {
    std::vector<AccountId> moved;
    int                    highestPlace = 0;  // the best place touched, 0 for none
  };

  explicit Ranking(int minRatedGames = 1) : minRatedGames_(minRatedGames) {}

  void Load(const std::vector<Listed>& accounts);
  void Add(const Listed& account);  // a new account: listed at once only when no game is needed
  // Accounts as they are after a rated game (rating, rated games, name); an account that
  // reaches the minimum of rated games joins the list here.
  Moves Rate(const std::vector<Listed>& now);
  void  Rename(AccountId id, const std::string& username);

  int                         PlaceOf(AccountId id) const;  // 0: not listed
  QXNetwork::LeaderboardEntry EntryOf(AccountId id) const;
  QXNetwork::Leaderboard      Top(int count) const;
  std::size_t                 size() const { return order_.size(); }

 private:
  struct Info {
    int         rating = 0;
    int         ratedGames = 0;
    int         delta = 0;
    std::string username;
  };
  using Key   = std::pair<std::int64_t, AccountId>;  // (-rating, id)
  using Order = __gnu_pbds::tree<Key, __gnu_pbds::null_type, std::less<Key>, __gnu_pbds::rb_tree_tag,
                                 __gnu_pbds::tree_order_statistics_node_update>;
  bool IsListed(const Info& info) const { return info.ratedGames >= minRatedGames_; }
  static Key KeyOf(AccountId id, const Info& info) { return {-std::int64_t{info.rating}, id}; }
  QXNetwork::LeaderboardEntry Entry(AccountId id, const Info& info, int place) const;

  int                               minRatedGames_;
  Order                             order_;
  std::unordered_map<AccountId, Info> info_;
  std::vector<AccountId>            withDelta_;  // whose delta the last change set
  int                               lastLo_ = 1;  // the best place the last change touched
};

}  // namespace server
