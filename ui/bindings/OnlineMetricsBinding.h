// Writes how many players are in ranked matchmaking or rooms right now ("?" when not
// online or before the first counts arrive) while visible.
#pragma once

#include "engine/Object.h"
#include "ui/bindings/NetworkBinding.h"

class OnlineMetricsBinding : public engine::Component {
 public:
  enum class Selection { RankedCount = 0, RoomsCount = 1 };

  OnlineMetricsBinding() = default;
  OnlineMetricsBinding(Selection selection, BindingTarget target) : selection(selection), target(std::move(target)) {}

  Selection selection = Selection::RankedCount;
  BindingTarget target;
  NetworkStateSource networkState;  // empty: the application's

  // Throws std::invalid_argument for a selection outside the enumeration.
  BindingValue Value() const;
  void UpdateBinding();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
