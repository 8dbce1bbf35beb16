#pragma once
// Account rules on top of the store: guest creation, tokens, rewards, names, registration.
// Every change is announced to listeners so live channels can push the new data.
#include "server/Ranking.h"
#include "server/Settings.h"
#include "server/Store.h"

#include "net/records/LeaderboardData.h"
#include "net/records/Player.h"
#include "net/records/Stat.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace server {

enum class AccountChange { Account, Profile, Leaderboard };

struct IssuedToken {
  AccountId   id = 0;
  std::string token;  // the only place the clear token exists; it is never stored
};

// Why a chosen user name is refused, or nothing when it is acceptable.
std::optional<std::string> CheckUsername(std::string_view name);
std::optional<std::string> CheckEmail(std::string_view email);
std::optional<std::string> CheckPassword(std::string_view password);
bool                       IsValidAdUid(std::string_view uid);

class Accounts {
 public:
  using Now      = std::function<std::int64_t()>;  // unix seconds
  using Listener = std::function<void(AccountId id, AccountChange change)>;  // id 0: everyone
  // A device's token now stands for another account: its open sockets must start again.
  using TokenListener = std::function<void(const std::string& tokenHash)>;

  Accounts(Store& store, const ServerSettings& settings, Now now = nullptr);

  IssuedToken              CreateGuest();
  std::optional<AccountId> Authenticate(std::string_view token);
  std::optional<AccountId> AccountOfTokenHash(const std::string& tokenHash) { return store_.FindByTokenHash(tokenHash); }
  // The same token when it is known; otherwise a fresh guest's, so a client whose token
  // was lost on our side can always start again.
  IssuedToken Verify(std::string_view token);

  std::optional<QXNetwork::Account> Account(AccountId id) { return store_.LoadAccount(id); }
  std::optional<QXNetwork::Profile> Profile(AccountId id) { return store_.LoadProfile(id); }
  QXNetwork::Leaderboard            TopPlayers() const { return ranking_.Top(settings_.leaderboardSize); }
  QXNetwork::LeaderboardEntry       PlaceOf(AccountId id) const { return ranking_.EntryOf(id); }
  // What the last pushed leaderboard change moved, and whether it reached the top.
  const Ranking::Moves& lastMoves() const { return lastMoves_; }
  bool                  TopMoved() const {
    return lastMoves_.highestPlace > 0 && lastMoves_.highestPlace <= settings_.leaderboardSize;
  }
  // Whether a rated game between the two may change their ratings now: once a day per pair.
  bool RatingsCountBetween(AccountId a, AccountId b);

  int  ClaimDailyReward(AccountId id);                          // coins credited
  bool WatchedVideoAd(AccountId id, const std::string& adUid);  // true when credited now
  std::optional<std::string> UpdateUsername(AccountId id, const std::string& name);  // refusal reason
  // The offline games credited (a report past what the time allows is cut down), or nothing
  // when refused.
  std::optional<int>         AddOfflineStats(AccountId id, const QXNetwork::OfflineStats& delta);
  StoreOutcome               Register(AccountId id, const Registration& registration);
  std::optional<Login>       FindLogin(const std::string& nameOrEmail) { return store_.FindLogin(nameOrEmail); }
  bool SetPasswordHash(AccountId id, const std::string& hash) { return store_.SetPasswordHash(id, hash); }
  // The device of `tokenHash` plays as `to` from its next connection on; its sockets are told.
  bool SignIn(const std::string& tokenHash, AccountId to);
  bool UsernameTaken(AccountId self, const std::string& name) { return store_.UsernameTaken(self, name); }
  // Pushes what rated games and renames changed on the board since the last push: false
  // when nothing did.
  bool                       RefreshLeaderboard();

  // The player as a game shows it: profile uid, name, rating.
  std::optional<QXNetwork::Player> PlayerOf(AccountId id);
  std::optional<Glicko>            Rating(AccountId id) { return store_.LoadGlicko(id); }
  bool                             StartGame(const RunningGame& game);  // takes the entry costs
  bool                             SettleGame(const std::string& gameId, const std::vector<SeatSettlement>& seats,
                                              const std::string& outcome);
  std::vector<RunningGame>         RunningGames() { return store_.RunningGames(); }

  int  Subscribe(Listener listener);
  void Unsubscribe(int handle);
  int  SubscribeTokens(TokenListener listener);
  void UnsubscribeTokens(int handle);

  const ServerSettings& settings() const { return settings_; }
  std::int64_t          now() const { return now_(); }

 private:
  void Notify(AccountId id, AccountChange change);
  void AddMoves(Ranking::Moves moves);
  void Renamed(AccountId id, const std::string& name);

  Store&                  store_;
  const ServerSettings&   settings_;
  Now                     now_;
  std::map<int, Listener> listeners_;
  std::map<int, TokenListener> tokenListeners_;
  int                     nextHandle_ = 1;
  Ranking                 ranking_;
  Ranking::Moves          pending_, lastMoves_;
  bool                    changed_ = false;
};

}  // namespace server
