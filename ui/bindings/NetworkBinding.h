// Writes what the connection state means for the screens (status icon, description, the
// warn blink, the retry and register buttons) while visible.
#pragma once

#include <functional>

#include "engine/Object.h"
#include "ui/bindings/BindingTarget.h"

namespace NetworkState {
class Base;
}

// The current connection state; null when there is none.
using NetworkStateSource = std::function<NetworkState::Base*()>;

// The application network manager's state (null without one).
NetworkState::Base* CurrentNetworkState();

enum class NetworkSelection { Indicator = 0, StatusMessage = 1, AlphaTween = 2, GhostRetryButton = 3, GuestRegisterButton = 4 };

class NetworkBinding : public SelectedBinding<NetworkSelection> {
 public:
  using SelectedBinding::SelectedBinding;
  NetworkStateSource networkState;  // empty: the application's

  // Throws std::invalid_argument for a selection outside the enumeration.
  BindingValue Value() const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
