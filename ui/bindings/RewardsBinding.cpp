/*
 * Reads the amount, countdown text or progress from the rewards manager and writes the selected
 * one. It writes once on enabling and again at each rewards update, until disabling ends the
 * subscription.
 */
#include "ui/bindings/RewardsBinding.h"

#include <stdexcept>
#include <string>

#include "app/AppManager.h"
#include "app/events/UIEvents.h"
#include "net/sync/RewardsManager.h"

BindingValue RewardsBinding::Value() const {
  AppManager* app = AppManager::Published();
  const RewardsManager* rewards = app ? app->rewards.get() : nullptr;
  // Without a manager the amount is 0, which also turns both claim selections false.
  const int amount = rewards ? rewards->rewardAmount : 0;
  switch (selection) {
    case Selection::RewardTotal: return std::to_string(amount);
    case Selection::RewardTimerDescription: return rewards ? rewards->timerDescription : std::string("...");
    case Selection::RewardTimerProgress: return rewards ? rewards->timerProgress : 0.0f;
    // Button and badge share one rule: 0 coins give false, 1 or more give true.
    case Selection::RewardClaimButtonState:
    case Selection::RewardClaimButtonBadge: return amount > 0;
  }
  throw std::invalid_argument("RewardsBinding: selection " + std::to_string(static_cast<int>(selection)) +
                              " is not a RewardsBinding.Selection");
}

void RewardsBinding::OnEnable() {
  UIEvents::Rewards::OnUpdate().Subscribe(this, &RewardsBinding::UpdateBinding);
  UpdateBinding();
}

void RewardsBinding::OnDisable() { UIEvents::Rewards::OnUpdate().Unsubscribe(this, &RewardsBinding::UpdateBinding); }
