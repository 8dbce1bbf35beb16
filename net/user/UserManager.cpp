/*
 * Applies user changes in a fixed order: memory and storage first, events last, so a listener that
 * asks for the current user gets the new one. Account and profile updates edit the shared User in
 * place, while Setup and SetUser swap in a new object, so a pointer kept from before a token
 * update or logout still shows the old user.
 */
#include "net/user/UserManager.h"

#include "app/G.h"
#include "app/events/UIEvents.h"
#include "app/log/Logger.h"
#include "app/persistence/DataManager.h"
#include "app/persistence/PendingVideoAds.h"
#include "app/persistence/PersistenceManager.h"

UserManager::UserManager(PersistenceManager& persistence, DataManager& data)
    : persistence_(persistence), data_(data), currentUser_(std::make_shared<User>(User::Ghost())) {}

void UserManager::Setup() {
  currentUser_ = std::make_shared<User>(User::Load(persistence_, UserKey));
  UIEvents::User::OnAccountUpdate().Trigger(currentUser_->account);
  UIEvents::User::OnProfileUpdate().Trigger(currentUser_->profile);
  UIEvents::User::OnUserUpdate().Trigger(currentUser_);
}

void UserManager::Store() { currentUser_->Save(persistence_, UserKey); }

void UserManager::SetUser(User user) {
  // Must come before the move below, which empties `user`.
  user.Save(persistence_, UserKey);
  currentUser_ = std::make_shared<User>(std::move(user));
  UIEvents::User::OnUserUpdate().Trigger(currentUser_);
  UIEvents::User::OnUpdate().Trigger();
}

void UserManager::OnUserTokenUpdate(const std::string& token) { SetUser(User(token)); }

void UserManager::OnAccountUpdate(const QXNetwork::Account& account) {
  G::Log().Debug("Account update: " + account.username.value_or(""));
  currentUser_->account = account;
  Store();
  UIEvents::User::OnAccountUpdate().Trigger(account);
  UIEvents::User::OnUpdate().Trigger();
}

void UserManager::OnProfileUpdate(const QXNetwork::Profile& profile) {
  G::Log().Debug("User update: " + profile.uid.value_or(""));
  currentUser_->profile = profile;
  Store();
  UIEvents::User::OnProfileUpdate().Trigger(profile);
  UIEvents::User::OnUpdate().Trigger();
}

void UserManager::OnProfileUidUpdate(const std::string& uid) {
  G::Log().Debug("Profile uid update: " + uid);
  // Edits the held profile, so its rating and bot results survive.
  currentUser_->profile.uid = uid;
  Store();
  UIEvents::User::OnProfileUpdate().Trigger(currentUser_->profile);
  UIEvents::User::OnUpdate().Trigger();
}

void UserManager::Logout() {
  G::Log().Debug("User logout: " + currentUser_->account.username.value_or(""));
  // Cleared before SetUser raises its events, so listeners reacting to the ghost do not meet the
  // previous player's leftovers.
  data_.cachedOfflineStats(QXNetwork::OfflineStats{});
  data_.pendingVideoAds(PendingVideoAds::Empty().ids);
  SetUser(User::Ghost());
}
