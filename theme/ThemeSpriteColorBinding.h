// Colours a UI element with one colour of the current theme (or of a fixed theme), again
// whenever the theme changes while the element is visible.
#pragma once

#include <string>

#include "engine/Object.h"
#include "theme/Theme.h"

namespace engine::ui {
class Button;
class Image;
class Label;
class Panel;
}  // namespace engine::ui

class ThemeSpriteColorBinding : public engine::Component {
 public:
  enum class Selection {
    MainBackgroundColor = 0,
    ActionButtonColor = 1,
    NormalButtonColor = 2,
    DestructiveButtonColor = 3,
    NavbarBackgroundColor = 4,
    UserContextBackgroundColor = 5,
    PrimaryLightColor = 6,
    PrimaryDarkColor = 7,
    RankBackgroundColor = 8,
  };

  // Given here when the object is active: the first update runs while the component is added.
  explicit ThemeSpriteColorBinding(Selection selection = Selection::MainBackgroundColor, std::string themeOverride = "")
      : selection(selection), themeOverride(std::move(themeOverride)) {}

  Selection selection;
  std::string themeOverride;  // a theme id; empty: the current theme

  // The theme's colour for `selection`; std::invalid_argument for any other value.
  static ThemeColor ColorFor(const Theme& theme, Selection selection);
  // A button's disabled look: each of red, green and blue a fifth of the way to 0.5, alpha 0.7.
  static ThemeColor DisabledColor(ThemeColor color);
  // "Root/Child/Object/": the names from the root down to the object, each followed by '/'.
  static std::string PathOf(const engine::Object& object);

  // Applies the colour now. Throws when the selection is invalid or the object has nothing
  // to colour.
  void UpdateBinding();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::ui::Button* button_ = nullptr;
  engine::ui::Label* label_ = nullptr;
  engine::ui::Image* sprite_ = nullptr;
  engine::ui::Panel* image_ = nullptr;
};
