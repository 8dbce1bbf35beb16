// Keeps a one-line label within its own width: when the text would run past the label's
// sides the font shrinks until it fits, and it returns to its usual size when the text
// fits again. For values of any length in a fixed place, like the coins in the info bar.
#pragma once

#include <string>

#include "engine/Object.h"

namespace engine::ui {
class Label;

class ShrinkToFit : public engine::Component {
 public:
  float baseSize = 0;  // the usual size; the label's own when 0 at first use

  // Fits now, against the label's width of the last layout (nothing before the first).
  void Fit();

 protected:
  void Update() override;

 private:
  Label* label();
  Label* label_ = nullptr;
  std::string fittedText_;
  float fittedRoom_ = -1;
  float fittedScale_ = -1;
};

}  // namespace engine::ui
