// Holds the current user, keeps it stored under "active-user" after every change and
// announces each change on UIEvents::User.
#pragma once

#include <memory>
#include <string>

#include "net/records/Account.h"
#include "net/records/Profile.h"
#include "net/user/User.h"

class DataManager;
class PersistenceManager;

class UserManager {
 public:
  static constexpr const char* UserKey = "active-user";

  // Starts with the ghost user; nothing is read or raised before Setup().
  UserManager(PersistenceManager& persistence, DataManager& data);

  // Loads the stored user (or the ghost), then raises OnAccountUpdate, OnProfileUpdate
  // and OnUserUpdate, in this order.
  void Setup();

  // Stores `user`, makes it current, raises OnUserUpdate then OnUpdate.
  void SetUser(User user);
  // A fresh guest made from the token alone.
  void OnUserTokenUpdate(const std::string& token);
  void OnAccountUpdate(const QXNetwork::Account& account);
  void OnProfileUpdate(const QXNetwork::Profile& profile);
  // Only the profile's uid changes; the whole profile is announced.
  void OnProfileUidUpdate(const std::string& uid);
  // Drops the unsent bot results and the pending advert ids, then back to the ghost.
  void Logout();

  // Never null. Updates of account and profile change this object in place.
  const std::shared_ptr<User>& currentUser() const { return currentUser_; }

 private:
  void Store();

  PersistenceManager& persistence_;
  DataManager& data_;
  std::shared_ptr<User> currentUser_;
};
