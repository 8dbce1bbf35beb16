// Writes how many players are in ranked matchmaking or rooms right now ("?" when not
// online or before the first counts arrive) while visible.
#pragma once

#include "engine/Object.h"
#include "ui/bindings/NetworkBinding.h"

enum class OnlineMetricsSelection { RankedCount = 0, RoomsCount = 1 };

class OnlineMetricsBinding : public SelectedBinding<OnlineMetricsSelection> {
 public:
  using SelectedBinding::SelectedBinding;
  NetworkStateSource networkState;  // empty: the application's

  // Throws std::invalid_argument for a selection outside the enumeration.
  BindingValue Value() const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
