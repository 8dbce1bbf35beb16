// Writes the daily reward's state (coins to claim, countdown text and progress, whether
// the claim button and its badge show) while visible.
#pragma once

#include "engine/Object.h"
#include "ui/bindings/BindingTarget.h"

class RewardsBinding : public engine::Component {
 public:
  enum class Selection {
    RewardTotal = 0,
    RewardTimerDescription = 1,
    RewardTimerProgress = 2,
    RewardClaimButtonState = 3,
    RewardClaimButtonBadge = 4,
  };

  RewardsBinding() = default;
  RewardsBinding(Selection selection, BindingTarget target) : selection(selection), target(std::move(target)) {}

  Selection selection = Selection::RewardTotal;
  BindingTarget target;

  // Throws std::invalid_argument for a selection outside the enumeration.
  BindingValue Value() const;
  void UpdateBinding();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
