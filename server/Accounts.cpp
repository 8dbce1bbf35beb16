/*
 * Applies the account rules on top of the store: checks what comes in, lets the store make the
 * change and, once it has accepted, tells the listeners in the same call. The ranking is a copy in
 * memory that is loaded at construction and kept in step when guests join, names change and rated
 * games settle. Its moves gather in pending_ until RefreshLeaderboard hands them to lastMoves_ and
 * announces them; a rename of a listed player does this at once, while the other cases wait for a
 * later call.
 */
#include "server/Accounts.h"

#include "server/Log.h"
#include "server/Token.h"

#include <chrono>
#include <utility>
#include <vector>

namespace server {

namespace {
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Lowers just the text, so the prefix must be lower case already: "GuEst7" matches "guest".
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != prefix[i]) return false;
  }
  return true;
}

std::int64_t SystemNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

constexpr int kMaxStatPerPush = 100000;  // far more bot games than a minute can hold

// Ten counts within these bounds sum to at most 1,000,000, and none is negative, which the scaling
// in AddOfflineStats relies on.
bool SaneStat(const QXNetwork::Stat& s) {
  return s.wins >= 0 && s.loses >= 0 && s.wins <= kMaxStatPerPush && s.loses <= kMaxStatPerPush;
}
}  // namespace

std::optional<std::string> CheckUsername(std::string_view name) {
  // Goes first: front() below needs a name that is not empty.
  if (name.size() < 3 || name.size() > 16) return "must be 3 to 16 characters";
  if (!IsAsciiLetter(name.front())) return "must start with a letter";
  for (char c : name)
    if (!IsAsciiLetter(c) && !IsDigit(c) && c != '_' && c != '-') return "only letters, digits, _ and -";
  if (StartsWithNoCase(name, "guest")) return "names starting with guest are reserved";
  return std::nullopt;
}

std::optional<std::string> CheckEmail(std::string_view email) {
  if (email.empty() || email.size() > 254) return "e-mail address missing or too long";
  auto at = email.find('@');
  if (at == std::string_view::npos || at == 0 || at + 1 >= email.size() || email.find('@', at + 1) != email.npos)
    return "not an e-mail address";
  for (unsigned char c : email)
    if (c <= 0x20 || c >= 0x7f || c == '<' || c == '>' || c == '"' || c == '\\' || c == ',' || c == ';')
      return "not an e-mail address";
  // A dot before the @ does not count; the part after it needs one.
  if (email.find('.', at) == std::string_view::npos) return "not an e-mail address";
  return std::nullopt;
}

std::optional<std::string> CheckPassword(std::string_view password) {
  if (password.size() < 8) return "password must have at least 8 characters";
  if (password.size() > 128) return "password must have at most 128 characters";
  return std::nullopt;
}

bool IsValidAdUid(std::string_view uid) {
  if (uid.empty() || uid.size() > 64) return false;
  for (char c : uid)
    if (!IsAsciiLetter(c) && !IsDigit(c) && c != '-' && c != '_') return false;
  return true;
}

Accounts::Accounts(Store& store, const ServerSettings& settings, Now now)
    : store_(store), settings_(settings), now_(now ? std::move(now) : Now(SystemNow)),
      ranking_(settings.leaderboardMinRatedGames) {
  ranking_.Load(store_.RankedAccounts());
}

IssuedToken Accounts::CreateGuest() {
  // Collisions of 128-bit ids and 256-bit tokens do not happen; a six-digit name can.
  for (int attempt = 0;; ++attempt) {
    NewGuest guest;
    guest.accountUid = RandomUid();
    guest.profileUid = RandomUid();
    unsigned digits  = static_cast<unsigned>(std::stoul(RandomHex(4), nullptr, 16) % 1000000u);
    std::string num  = std::to_string(digits);
    // Below a million there are at most six digits, so the padding cannot go negative: 4217 gives
    // Guest004217.
    guest.username   = "Guest" + std::string(6 - num.size(), '0') + num;
    // From the ninth try on, a hex tail replaces the six digits, which makes further clashes less
    // likely.
    if (attempt >= 8) guest.username = "Guest" + RandomHex(6);
    std::string token = GenerateToken();
    guest.tokenHash   = HashToken(token);
    guest.coins       = settings_.startingCoins;
    guest.rating      = settings_.startingRating;
    guest.now         = now_();
    try {
      AccountId id = store_.CreateGuest(guest);
      ranking_.Add({id, guest.rating, 0, guest.username});
      if (int place = ranking_.PlaceOf(id); place > 0) AddMoves({{id}, place});
      return {id, std::move(token)};
    } catch (const StoreConflict&) {
      // Tries 0 to 16 draw new ids, name and token each time; the 17th clash goes to the caller.
      if (attempt >= 16) throw;
    }
  }
}

std::optional<AccountId> Accounts::Authenticate(std::string_view token) {
  if (!IsWellFormedToken(token)) return std::nullopt;
  return store_.FindByTokenHash(HashToken(token));
}

IssuedToken Accounts::Verify(std::string_view token) {
  if (auto id = Authenticate(token)) return {*id, std::string(token)};
  return CreateGuest();
}

int Accounts::ClaimDailyReward(AccountId id) {
  auto credited = store_.ClaimDailyReward(id, now_(), settings_.configuration.dailyReward);
  if (credited && *credited > 0) Notify(id, AccountChange::Profile);
  return credited.value_or(0);
}

bool Accounts::WatchedVideoAd(AccountId id, const std::string& adUid) {
  // Nothing proves an id stands for a watched advert, so a client could make ids up
  // without end: past the day's allowance the id is taken but earns nothing.
  if (store_.VideoAdsSince(id, now_() - 24 * 3600) >= settings_.maxVideoAdsPerDay) return false;
  bool credited = store_.CreditVideoAd(id, adUid, settings_.configuration.videoAds.reward.coins, now_());
  if (credited) Notify(id, AccountChange::Profile);
  return credited;
}

std::optional<std::string> Accounts::UpdateUsername(AccountId id, const std::string& name) {
  if (auto bad = CheckUsername(name)) return bad;
  switch (store_.SetUsername(id, name)) {
    case StoreOutcome::Ok: break;
    case StoreOutcome::UsernameTaken: return "name taken";
    default: return "no such account";
  }
  Notify(id, AccountChange::Account);
  Renamed(id, name);
  return std::nullopt;
}

// Offline games cannot be checked, only bounded: each account earns max_offline_games_per_hour
// of credit as time passes (a week of it at most). The clock stands where the credit is used
// up to; a report beyond the credit is cut down in proportion, so a client can never bank games.
std::optional<int> Accounts::AddOfflineStats(AccountId id, const QXNetwork::OfflineStats& reported) {
  QXNetwork::OfflineStats d = reported;
  // Pointers into the copy d, so the scaling below changes what is stored.
  auto levels = {&d.level0, &d.level1, &d.level2, &d.level3, &d.level4};
  std::int64_t games = 0;
  for (auto* s : levels) {
    if (!SaneStat(*s)) return std::nullopt;
    games += s->wins + s->loses;
  }
  auto clock = store_.OfflineClock(id);
  if (!clock) return std::nullopt;
  constexpr std::int64_t kMaxCreditS = 7 * 24 * 3600;
  const std::int64_t     perHour     = std::max(1, settings_.maxOfflineGamesPerHour);
  // A clock older than a week is moved up to one week ago, which caps the credit at 168 hours.
  const std::int64_t     start       = std::max(*clock, now_() - kMaxCreditS);
  // At 20 games an hour and a clock 5400 s back the credit is 30. The outer max covers a clock
  // that lies ahead of now.
  const std::int64_t     credit      = std::max<std::int64_t>(0, (now_() - start) * perHour / 3600);
  if (games > credit) {
    Log(LogLevel::Warn, "offline statistics of account " + std::to_string(id) + " cut down: " +
                               std::to_string(games) + " games reported, " + std::to_string(credit) +
                               " possible since the last report");
    // Rounds down so the total stays within the credit: with 30 allowed, 25 wins and 15 losses
    // become 18 and 11. games is above credit here, hence not 0 as divisor.
    for (auto* s : levels) {
      s->wins  = static_cast<std::int32_t>(s->wins * credit / games);
      s->loses = static_cast<std::int32_t>(s->loses * credit / games);
    }
    // Counted again, as rounding may drop games: 29 here, not 30.
    games = 0;
    for (auto* s : levels) games += s->wins + s->loses;
  }
  // Moves the clock by the time the credited games use, rounded up so that no part of a second is
  // won: 29 games at 20 an hour take 5220 s, which leaves 180 s of the 5400 for the next report.
  if (!store_.AddOfflineStats(id, d, start + (games * 3600 + perHour - 1) / perHour)) return std::nullopt;
  if (games > 0) Notify(id, AccountChange::Profile);
  return static_cast<int>(games);
}

StoreOutcome Accounts::Register(AccountId id, const Registration& registration) {
  StoreOutcome outcome = store_.Register(id, registration);
  if (outcome == StoreOutcome::Ok) {
    Notify(id, AccountChange::Account);
    Renamed(id, registration.username);
  }
  return outcome;
}

bool Accounts::SignIn(const std::string& tokenHash, AccountId to) {
  // The token moves before the listeners run, so a device that connects again is already found
  // under the new account.
  if (!store_.MoveToken(tokenHash, to)) return false;
  // Copied first: a listener closing a socket may unsubscribe another.
  std::vector<TokenListener> listeners;
  for (const auto& [handle, listener] : tokenListeners_) listeners.push_back(listener);
  for (const auto& listener : listeners) listener(tokenHash);
  return true;
}

void Accounts::Renamed(AccountId id, const std::string& name) {
  ranking_.Rename(id, name);
  // A place of 0 means the account is not listed, so the board has nothing to push.
  if (int place = ranking_.PlaceOf(id); place > 0) {
    AddMoves({{id}, place});
    RefreshLeaderboard();
  }
}

void Accounts::AddMoves(Ranking::Moves moves) {
  changed_ = true;
  pending_.moved.insert(pending_.moved.end(), moves.moved.begin(), moves.moved.end());
  // A smaller number is a higher place and 0 means none: 12 pending and 5 new give 5, a new 0
  // changes nothing.
  if (moves.highestPlace > 0 && (pending_.highestPlace == 0 || moves.highestPlace < pending_.highestPlace))
    pending_.highestPlace = moves.highestPlace;
}

bool Accounts::RefreshLeaderboard() {
  if (!changed_) return false;
  changed_   = false;
  // Set before Notify because listeners can read it through lastMoves() and TopMoved(). pending_
  // is emptied, so the next push starts fresh.
  lastMoves_ = std::exchange(pending_, {});
  Notify(0, AccountChange::Leaderboard);
  return true;
}

bool Accounts::RatingsCountBetween(AccountId a, AccountId b) {
  if (settings_.ratedPairIntervalS <= 0) return true;
  return !store_.RatedGameBetween(a, b, now_() - settings_.ratedPairIntervalS);
}

std::optional<QXNetwork::Player> Accounts::PlayerOf(AccountId id) {
  auto account = store_.LoadAccount(id);
  auto profile = store_.LoadProfile(id);
  if (!account || !profile) return std::nullopt;
  return QXNetwork::Player{profile->uid, account->username, profile->rating};
}

bool Accounts::StartGame(const RunningGame& game) {
  if (!store_.StartGame(game)) return false;
  // Id 0 marks a seat without an account.
  for (AccountId id : {game.white, game.black})
    if (id != 0) Notify(id, AccountChange::Profile);
  return true;
}

bool Accounts::SettleGame(const std::string& gameId, const std::vector<SeatSettlement>& seats,
                          const std::string& outcome) {
  // When the store refuses, neither ranking nor listeners hear of it.
  if (!store_.SettleGame(gameId, seats, outcome, now_())) return false;
  std::vector<Ranking::Listed> rated;
  // Read back after the settlement, so the ranking gets the stored new values; seats without a
  // rating are left out.
  for (const SeatSettlement& seat : seats)
    if (seat.id != 0 && seat.rating)
      if (auto listed = store_.RankedAccount(seat.id)) rated.push_back(std::move(*listed));
  if (!rated.empty()) AddMoves(ranking_.Rate(rated));
  for (const SeatSettlement& seat : seats)
    if (seat.id != 0) Notify(seat.id, AccountChange::Profile);
  return true;
}

int Accounts::Subscribe(Listener listener) {
  // Both kinds of listener draw from one counter, but a handle is valid just for its own
  // unsubscribe method.
  listeners_[nextHandle_] = std::move(listener);
  return nextHandle_++;
}

void Accounts::Unsubscribe(int handle) { listeners_.erase(handle); }

int Accounts::SubscribeTokens(TokenListener listener) {
  tokenListeners_[nextHandle_] = std::move(listener);
  return nextHandle_++;
}

void Accounts::UnsubscribeTokens(int handle) { tokenListeners_.erase(handle); }

void Accounts::Notify(AccountId id, AccountChange change) {
  // Listeners may unsubscribe while being told.
  std::vector<int> handles;
  for (const auto& [handle, listener] : listeners_) handles.push_back(handle);
  // Looked up again by handle: a listener removed by an earlier one is skipped, and one added
  // meanwhile waits for the next change.
  for (int handle : handles) {
    auto it = listeners_.find(handle);
    if (it != listeners_.end()) it->second(id, change);
  }
}

}  // namespace server
