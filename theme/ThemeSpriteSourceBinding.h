// Shows one sprite of the current theme on a sprite, again whenever the theme changes
// while it is visible.
#pragma once

#include <string>

#include "engine/Object.h"
#include "theme/Theme.h"

namespace engine::ui {
class Image;
}

class ThemeSpriteSourceBinding : public engine::Component {
 public:
  enum class Selection {
    HomeLogoTopSprite = 0,
    HomeLogoBotSprite = 1,
    GameTurnLightPieceSprite = 2,
    GameTurnDarkPieceSprite = 3,
  };

  explicit ThemeSpriteSourceBinding(Selection selection = Selection::HomeLogoTopSprite) : selection(selection) {}

  Selection selection;

  // The theme's sprite name for `selection`; std::invalid_argument for any other value.
  static const std::string& SpriteFor(const Theme& theme, Selection selection);

  // Throws std::invalid_argument for an invalid selection or an object without a sprite.
  void UpdateBinding();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::ui::Image* sprite_ = nullptr;
};
