// The current player: server account and profile as last received, and the token for
// the game server (absent for the ghost user, who has no server identity yet).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "net/records/Account.h"
#include "net/records/Json.h"
#include "net/records/Player.h"
#include "net/records/Profile.h"
#include "net/records/Stat.h"

class PersistenceManager;

class User {
 public:
  // No token, default account and profile.
  User() = default;
  // A new guest: the token is set, account.guest is true, the rest at defaults.
  explicit User(std::string token);

  // No token, the ghost account, the default profile.
  static const User& Ghost();

  QXNetwork::Account account;
  QXNetwork::Profile profile;

  // Set when the user is made and never changed.
  const std::optional<std::string>& token() const { return token_; }

  bool isGhost() const { return !token_.has_value(); }
  bool isGuest() const { return account.guest; }
  QXNetwork::Player player() const;
  // The profile's bot results plus the stored delta the server has not counted yet.
  QXNetwork::OfflineStats offlineStats(const PersistenceManager& persistence) const;

  void Save(PersistenceManager& persistence, std::string_view key) const;
  // The stored user, or Ghost() when nothing (usable) is stored under `key`.
  static User Load(const PersistenceManager& persistence, std::string_view key);

  bool operator==(const User&) const = default;

 private:
  friend void FromJson(const QXNetwork::Json& json, User& user);
  std::optional<std::string> token_;
};

// {"account":...,"profile":...,"token":...}. The text form, which goes to logs, never
// shows the token.
QXNetwork::Json ToJson(const User& user);
void FromJson(const QXNetwork::Json& json, User& user);
std::string ToString(const User& user);

template <>
struct std::hash<User> {
  std::size_t operator()(const User& user) const noexcept;
};
