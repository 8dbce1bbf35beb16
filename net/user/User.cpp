/*
 * Converts a User to its stored JSON, log text and hash, and back from JSON. Both written forms go
 * through StoredUser, a plain copy that includes the private token, so one member list in Members
 * serves them alike. Reading fills a StoredUser first and then moves its parts into the User.
 */
#include "net/user/User.h"

#include "app/persistence/PersistenceManager.h"
#include "net/records/Hash.h"
#include "net/records/RecordCodec.h"

namespace {

struct StoredUser {
  QXNetwork::Account account;
  QXNetwork::Profile profile;
  std::optional<std::string> token;
};

// Found by the codec through the record's namespace.
template <class R, class F>
  requires QXNetwork::codec::Is<R, StoredUser>
void Members(R& r, F&& f) {
  f("account", r.account);
  f("profile", r.profile);
  // The Secret mark sets the token apart: the JSON must carry it, or a saved user would load as a
  // ghost, while the log text must not show it.
  f("token", r.token, QXNetwork::codec::Secret{});
}

StoredUser Stored(const User& user) { return {user.account, user.profile, user.token()}; }

}  // namespace

User::User(std::string token) : token_(std::move(token)) { account.guest = true; }

const User& User::Ghost() {
  static const User ghost = [] {
    User u;
    u.account = QXNetwork::Account::Ghost();
    return u;
  }();
  return ghost;
}

QXNetwork::Player User::player() const { return {profile.uid, account.username, profile.rating}; }

QXNetwork::OfflineStats User::offlineStats(const PersistenceManager& persistence) const {
  auto delta = persistence.GetValue<QXNetwork::OfflineStats>(QXNetwork::OfflineStats::DeltaCacheKey);
  return delta ? profile.offlineStats + *delta : profile.offlineStats;
}

void User::Save(PersistenceManager& persistence, std::string_view key) const { persistence.Set(key, *this); }

User User::Load(const PersistenceManager& persistence, std::string_view key) {
  return persistence.GetValue<User>(key, Ghost());
}

QXNetwork::Json ToJson(const User& user) { return QXNetwork::codec::Write(Stored(user)); }

void FromJson(const QXNetwork::Json& json, User& user) {
  StoredUser read;
  // Reads into a local, so `user` keeps its old values if this throws.
  QXNetwork::codec::Read(json, read);
  user.account = std::move(read.account);
  user.profile = std::move(read.profile);
  user.token_ = std::move(read.token);
}

std::string ToString(const User& user) { return QXNetwork::codec::Text(Stored(user)); }

std::size_t std::hash<User>::operator()(const User& user) const noexcept {
  std::size_t seed = 0;
  // The token is left out although == compares it: equal users still hash alike, and users
  // differing only in token merely collide.
  QXNetwork::HashCombine(seed, user.profile);
  QXNetwork::HashCombine(seed, user.account);
  return seed;
}
