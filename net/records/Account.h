// The server account of a player and which external logins are linked to it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "net/records/Json.h"

namespace QXNetwork {

struct Authorizations {
  // A non-empty value means that kind of login is linked.
  std::optional<std::string> facebook;
  std::optional<std::string> google;
  std::optional<std::string> twitter;
  std::optional<std::string> email;

  bool operator==(const Authorizations&) const = default;
};

struct Account {
  std::optional<std::string> uid;
  std::optional<std::string> username;
  bool guest = false;  // not registered
  Authorizations auth;

  // The account of a user who has no server account yet.
  static const Account& Ghost();

  bool operator==(const Account&) const = default;
};

// Payload of the account push.
struct AccountResponse {
  Account account;
  bool operator==(const AccountResponse&) const = default;
};

Json ToJson(const Authorizations& record);
Json ToJson(const Account& record);
Json ToJson(const AccountResponse& record);
void FromJson(const Json& json, Authorizations& record);
void FromJson(const Json& json, Account& record);
void FromJson(const Json& json, AccountResponse& record);
std::string ToString(const Authorizations& record);
std::string ToString(const Account& record);
std::string ToString(const AccountResponse& record);

}  // namespace QXNetwork

template <>
struct std::hash<QXNetwork::Account> {
  std::size_t operator()(const QXNetwork::Account& a) const noexcept;
};
