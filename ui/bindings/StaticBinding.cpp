/*
 * Looks up the selected value and passes it to the target on each enable, with no event to follow.
 */
#include "ui/bindings/StaticBinding.h"

#include <stdexcept>

#include "engine/Platform.h"
#include "engine/ui/Label.h"

std::function<void(const std::string&)> StaticBinding::LabelText(engine::ui::Label& label) {
  // Holds the label by reference, so the label must outlive this target.
  return [&label](const std::string& text) { label.SetText(text); };
}

void StaticBinding::UpdateBinding() {
  std::string value;
  switch (selection) {
    case Selection::ApplicationVersion: value = engine::Platform::AppVersion(); break;
    default:
      throw std::invalid_argument("StaticBinding: selection " + std::to_string(static_cast<int>(selection)) +
                                  " is not a StaticBinding.Selection");
  }
  if (target) target(value);
}
