// Keeps the game connected for as long as it runs: holds the one current connection
// state and performs its transitions. Nothing else reconnects.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/TaskRunner.h"
#include "net/state/NetworkState.h"

class User;

class NetworkManager final : public NetworkState::Container {
 public:
  // `socketURL` is the game server's socket endpoint (R::WSURL() in the game).
  NetworkManager(NetworkState::Services services, std::string socketURL);
  ~NetworkManager() override;
  NetworkManager(const NetworkManager&) = delete;
  NetworkManager& operator=(const NetworkManager&) = delete;

  // Offline, without connect data (no transition, no event); then follows the user.
  void Setup();

  // The current state; null before Setup().
  NetworkState::Base* state() const { return state_.get(); }
  // The current state when it is Online, else null.
  NetworkState::Online* online() const;

  void Transition(NetworkState::Base& src, std::unique_ptr<NetworkState::Base> dst) override;
  bool IsCurrent(const NetworkState::Base& state) const override { return &state == state_.get(); }
  const NetworkState::Services& services() const override { return services_; }
  void Retire(std::shared_ptr<void> object) override;

  // A new user object was set: disconnect, then connect with its token.
  void OnUserChanged(std::shared_ptr<User> user);
  // The app calls it when it quits.
  void Disconnect();

 private:
  void Retire(std::unique_ptr<NetworkState::Base> state);
  void ReleaseRetired();

  NetworkState::Services services_;
  std::string socketURL_;
  std::unique_ptr<NetworkState::Base> state_;
  // States, sockets and channels left during this frame: their callbacks may still be on
  // the stack, so they are freed at the end of the frame.
  std::vector<std::shared_ptr<void>> retired_;
  TaskRunner::Handle release_;
  bool subscribed_ = false;
};
