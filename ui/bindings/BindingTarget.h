// The settable property a value binding writes: one UI component's text, sprite, colour,
// flag or number. A target ignores values of a kind it cannot show.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "engine/Object.h"
#include "theme/Theme.h"

namespace engine {
class Object;
}
namespace engine::ui {
class Button;
class Image;
class Label;
class Slider;
class UITweener;
class Widget;
}  // namespace engine::ui
class ProgressBar;

// A sheet sprite by name; absent when the sheet has none.
struct BindingSprite {
  std::optional<std::string> name;
  bool operator==(const BindingSprite&) const = default;
};

using BindingValue = std::variant<std::string, bool, float, ThemeColor, BindingSprite>;
using BindingTarget = std::function<void(const BindingValue&)>;

// A component that writes one selected value of its source into a target while visible;
// each source names its selections (S) and reads them (Value).
template <class S>
class SelectedBinding : public engine::Component {
 public:
  using Selection = S;
  SelectedBinding() = default;
  SelectedBinding(S selection, BindingTarget target) : selection(selection), target(std::move(target)) {}

  S selection{};
  BindingTarget target;

  // The value of `selection` now; throws std::invalid_argument for a selection outside the
  // enumeration.
  virtual BindingValue Value() const = 0;
  // Writes Value() into the target (nothing written when it throws).
  void UpdateBinding() {
    BindingValue value = Value();
    if (target) target(value);
  }
};

namespace BindingTargets {

// Text as it stands; flags and numbers as their text.
BindingTarget LabelText(engine::ui::Label& label);
BindingTarget LabelColor(engine::ui::Label& label);
BindingTarget ImageColor(engine::ui::Image& image);
// With `nativeSize` the image takes the sprite's pixel size (its scale kept as it was).
// An absent sprite hides the image.
BindingTarget ImageSprite(engine::ui::Image& image, bool nativeSize = false);
// A flag, or a number above one half, shows the object.
BindingTarget Active(engine::Object& object);
BindingTarget Alpha(engine::ui::Widget& widget);
BindingTarget Interactable(engine::ui::Widget& widget);
BindingTarget Progress(ProgressBar& bar);
BindingTarget SliderValue(engine::ui::Slider& slider);
// A running tween's enabled flag; switching it off rewinds the widget to the tween's start.
BindingTarget TweenEnabled(engine::ui::UITweener& tween);

}  // namespace BindingTargets
