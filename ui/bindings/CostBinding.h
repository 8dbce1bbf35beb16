// Writes the entry cost of one kind of online game (the stored costs) while visible.
#pragma once

#include "engine/Object.h"
#include "ui/bindings/BindingTarget.h"

enum class CostSelection { RankedCost = 0, PracticeCost = 1, RoomCost = 2 };

class CostBinding : public SelectedBinding<CostSelection> {
 public:
  using SelectedBinding::SelectedBinding;

  // The cost's coins as text; throws std::invalid_argument for a selection outside the enumeration.
  BindingValue Value() const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnPersistence(const std::string& key);
};
