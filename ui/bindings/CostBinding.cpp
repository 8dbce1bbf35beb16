/*
 * Reads one coin cost from the application's data and writes it as text. Enabling subscribes to
 * persistence updates and then writes once, so the target is filled without waiting for an update.
 * Disabling drops the subscription.
 */
#include "ui/bindings/CostBinding.h"

#include <stdexcept>
#include <string>

#include "app/AppManager.h"
#include "app/events/UIEvents.h"
#include "app/persistence/DataManager.h"
#include "net/records/CostsData.h"

BindingValue CostBinding::Value() const {
  AppManager* app = AppManager::Published();
  // Without an application or its data the default costs stand in, so the target still gets a
  // number.
  const QXNetwork::CostsData costs = app && app->data ? app->data->costs() : QXNetwork::CostsData::DefaultData();
  switch (selection) {
    case Selection::RankedCost: return std::to_string(costs.game.ranked.coins);
    case Selection::PracticeCost: return std::to_string(costs.game.practice.coins);
    case Selection::RoomCost: return std::to_string(costs.game.room.coins);
  }
  throw std::invalid_argument("CostBinding: selection " + std::to_string(static_cast<int>(selection)) +
                              " is not a CostBinding.Selection");
}

void CostBinding::OnEnable() {
  UIEvents::Persistence::ValueUpdated().Subscribe(this, &CostBinding::OnPersistence);
  UpdateBinding();
}

void CostBinding::OnDisable() { UIEvents::Persistence::ValueUpdated().Unsubscribe(this, &CostBinding::OnPersistence); }

void CostBinding::OnPersistence(const std::string& key) {
  // The event names the stored value that changed; other keys leave the text alone.
  if (key == QXNetwork::CostsData::PersistenceKey) UpdateBinding();
}
