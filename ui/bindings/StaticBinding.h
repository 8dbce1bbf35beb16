// Writes a value that never changes while the program runs (the version) into a text
// target, each time it becomes visible.
#pragma once

#include <functional>
#include <string>

#include "engine/Object.h"

namespace engine::ui {
class Label;
}

class StaticBinding : public engine::Component {
 public:
  enum class Selection { ApplicationVersion = 0 };

  Selection selection = Selection::ApplicationVersion;
  // The settable text; written only when set.
  std::function<void(const std::string&)> target;

  // A target writing a label's text.
  static std::function<void(const std::string&)> LabelText(engine::ui::Label& label);

  // Throws std::invalid_argument (target unchanged) for a selection outside the enumeration.
  void UpdateBinding();

 protected:
  void OnEnable() override { UpdateBinding(); }
};
