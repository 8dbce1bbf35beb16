/*
 * Holds the current connection state, swaps it for the next one and frees the old one later. A
 * change of user starts the work: the handler disconnects and connects again, and the states then
 * move on by calling Transition. What they leave behind goes to a retired list, which a task on
 * the TaskRunner empties.
 */
#include "net/state/NetworkManager.h"

#include <utility>

#include "app/G.h"
#include "app/events/UIEvents.h"
#include "app/log/Logger.h"
#include "net/transport/FailureLog.h"
#include "net/user/User.h"

NetworkManager::NetworkManager(NetworkState::Services services, std::string socketURL)
    : services_(std::move(services)), socketURL_(std::move(socketURL)) {
  transport::SetFailureLog([](const std::string& line) { G::Log().Debug(line); });
}

NetworkManager::~NetworkManager() {
  transport::SetFailureLog(nullptr);
  if (subscribed_) UIEvents::User::OnUserUpdate().Unsubscribe(this, &NetworkManager::OnUserChanged);
  // The pending task captures `this`, so it must not run once the manager is gone.
  release_.Cancel();
  state_.reset();
  retired_.clear();
}

void NetworkManager::Setup() {
  // Set before subscribing, because OnUserChanged ignores events while there is no state.
  state_ = std::make_unique<NetworkState::Offline>(NetworkState::Parameters{this, {}});
  UIEvents::User::OnUserUpdate().Subscribe(this, &NetworkManager::OnUserChanged);
  subscribed_ = true;
}

NetworkState::Online* NetworkManager::online() const { return dynamic_cast<NetworkState::Online*>(state_.get()); }

void NetworkManager::Transition(NetworkState::Base& src, std::unique_ptr<NetworkState::Base> dst) {
  G::Log().Debug("NetworkManager: Transitioning from " + ToString(src) + " to " + ToString(*dst));
  if (&src != state_.get()) {
    // A state that was already left cannot move the machine.
    Retire(std::move(dst));
    return;
  }
  src.CleanUp(*dst);
  NetworkState::Base& next = *dst;
  // Retiring keeps `src` alive for next.SetUp below. The new state becomes current before its
  // SetUp, so a transition made from inside SetUp is accepted.
  Retire(std::move(state_));
  state_ = std::move(dst);
  next.SetUp(src);
  UIEvents::Network::StateChanged().Trigger();
}

void NetworkManager::Retire(std::unique_ptr<NetworkState::Base> state) {
  Retire(std::shared_ptr<void>(std::shared_ptr<NetworkState::Base>(std::move(state))));
}

void NetworkManager::Retire(std::shared_ptr<void> object) {
  if (!object) return;
  retired_.push_back(std::move(object));
  if (release_.Pending()) return;
  if (TaskRunner* runner = TaskRunner::Instance()) release_ = runner->PerformAsync([this] { ReleaseRetired(); });
}

void NetworkManager::ReleaseRetired() {
  // Cleared first, so that a Retire during the freeing finds nothing pending and schedules another
  // run.
  release_ = {};
  // Freeing may retire more (a channel's last reference): those wait for the next frame.
  std::vector<std::shared_ptr<void>> due;
  due.swap(retired_);
  due.clear();
  if (!retired_.empty() && !release_.Pending())
    if (TaskRunner* runner = TaskRunner::Instance()) release_ = runner->PerformAsync([this] { ReleaseRetired(); });
}

void NetworkManager::OnUserChanged(std::shared_ptr<User> user) {
  if (!state_) return;
  // Where this leads to Offline, the Connect below reaches the new state, as state_ is read again.
  // Authentication states and FailedPermanently ignore both calls.
  state_->Disconnect();
  NetworkState::Parameters::Connect connect;
  connect.url = socketURL_;
  connect.token = user ? user->token() : std::nullopt;
  connect.attempt = 0;
  state_->Connect(connect);
}

void NetworkManager::Disconnect() {
  if (state_) state_->Disconnect();
}
