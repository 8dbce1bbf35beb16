// The bar above the menu: the account button and the network button.
#pragma once

#include <functional>

#include "engine/Object.h"

namespace NetworkState {
class Base;
}

class Panel_InfoBar : public engine::Component {
 public:
  // The current connection state (null when there is none); set by the scene.
  std::function<const NetworkState::Base*()> networkState;

  void AccountPressed();
  // Shows the network-status dialog.
  void NetworkPressed();
};
