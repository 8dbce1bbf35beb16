// Writes the daily reward's state (coins to claim, countdown text and progress, whether
// the claim button and its badge show) while visible.
#pragma once

#include "engine/Object.h"
#include "ui/bindings/BindingTarget.h"

enum class RewardsSelection {
    RewardTotal = 0,
    RewardTimerDescription = 1,
    RewardTimerProgress = 2,
    RewardClaimButtonState = 3,
    RewardClaimButtonBadge = 4,
  };

class RewardsBinding : public SelectedBinding<RewardsSelection> {
 public:
  using SelectedBinding::SelectedBinding;

  // Throws std::invalid_argument for a selection outside the enumeration.
  BindingValue Value() const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
