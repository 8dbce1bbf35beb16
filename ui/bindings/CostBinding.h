// Writes the entry cost of one kind of online game (the stored costs) while visible.
#pragma once

#include "engine/Object.h"
#include "ui/bindings/BindingTarget.h"

class CostBinding : public engine::Component {
 public:
  enum class Selection { RankedCost = 0, PracticeCost = 1, RoomCost = 2 };

  CostBinding() = default;
  CostBinding(Selection selection, BindingTarget target) : selection(selection), target(std::move(target)) {}

  Selection selection = Selection::RankedCost;
  BindingTarget target;

  // The cost's coins as text; throws std::invalid_argument for a selection outside the enumeration.
  BindingValue Value() const;
  void UpdateBinding();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnPersistence(const std::string& key);
};
