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
  // The insufficient-coins dialog, its video button greyed without a ready advert; wherever
  // the game runs out of coins it shows this one.
  static DialogMeta MoreCoins();
  void OnClick();
};
