/*
 * Maps the connection state to a sprite, text, flag or number. Value asks the component's own
 * state source when one is set, otherwise the application's network manager, and copes with a null
 * state. Enabling subscribes to state changes and writes once; each change then rewrites the
 * target until the component is disabled.
 */
#include "ui/bindings/NetworkBinding.h"

#include <stdexcept>
#include <string>

#include "app/AppManager.h"
#include "app/events/UIEvents.h"
#include "net/state/NetworkManager.h"
#include "net/state/NetworkState.h"
#include "ui/bindings/UIHelper.h"

NetworkState::Base* CurrentNetworkState() {
  AppManager* app = AppManager::Published();
  return app && app->network ? app->network->state() : nullptr;
}

BindingValue NetworkBinding::Value() const {
  const NetworkState::Base* state = networkState ? networkState() : CurrentNetworkState();
  switch (selection) {
    case Selection::Indicator: return BindingSprite{UIHelper::GetNetworkStatusIcon(state)};
    case Selection::StatusMessage: return state ? state->description() : std::string();
    case Selection::AlphaTween: return UIHelper::GetNetworkStatus(state) == "warn";
    // A dynamic_cast of null gives null, so with no state both button selections yield 0. The
    // numbers 1 and 0 suit an Alpha target as well as an Active one.
    case Selection::GhostRetryButton:
      return dynamic_cast<const NetworkState::RetryCooldown*>(state) ? 1.0f : 0.0f;
    case Selection::GuestRegisterButton: return dynamic_cast<const NetworkState::Online*>(state) ? 1.0f : 0.0f;
  }
  throw std::invalid_argument("NetworkBinding: selection " + std::to_string(static_cast<int>(selection)) +
                              " is not a NetworkBinding.Selection");
}

void NetworkBinding::OnEnable() {
  UIEvents::Network::StateChanged().Subscribe(this, &NetworkBinding::UpdateBinding);
  UpdateBinding();
}

void NetworkBinding::OnDisable() { UIEvents::Network::StateChanged().Unsubscribe(this, &NetworkBinding::UpdateBinding); }
