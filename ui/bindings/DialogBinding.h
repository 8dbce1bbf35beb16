// A button that opens a dialog: the insufficient-coins one, whose video button plays a
// rewarded advert.
#pragma once

#include "engine/Object.h"

struct DialogMeta;

class DialogBinding : public engine::Component {
 public:
  enum class Selection { MoreCoins = 0 };

  Selection selection = Selection::MoreCoins;

  // The dialog a click shows; throws std::invalid_argument for a selection outside the enumeration.
  DialogMeta Meta() const;
  void OnClick();
};
