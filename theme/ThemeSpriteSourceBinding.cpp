/*
 * Puts a sprite name from the current theme on the object's Image and resizes the Image to suit.
 * Awake caches the Image, which UpdateBinding needs. Between enabling and disabling, UpdateBinding
 * runs on every theme-changed event, and once directly on enabling.
 */
#include "theme/ThemeSpriteSourceBinding.h"

#include <stdexcept>

#include "app/events/UIEvents.h"
#include "engine/ui/Image.h"
#include "theme/ThemeManager.h"

// Returns a reference into the theme passed in, so the result is valid only as long as that theme
// is.
const std::string& ThemeSpriteSourceBinding::SpriteFor(const Theme& t, Selection selection) {
  switch (selection) {
    case Selection::HomeLogoTopSprite: return t.homeLogoTopPiece;
    case Selection::HomeLogoBotSprite: return t.homeLogoBotPiece;
    case Selection::GameTurnLightPieceSprite: return t.gameSideMenuLightIcon;
    case Selection::GameTurnDarkPieceSprite: return t.gameSideMenuDarkIcon;
  }
  throw std::invalid_argument("ThemeSpriteSourceBinding: selection " + std::to_string(static_cast<int>(selection)) +
                              " names no theme sprite");
}

void ThemeSpriteSourceBinding::Awake() { sprite_ = object().GetComponent<engine::ui::Image>(); }

void ThemeSpriteSourceBinding::OnEnable() {
  UIEvents::Themes::ThemeChanged().Subscribe(this, &ThemeSpriteSourceBinding::UpdateBinding);
  // Catches up with a theme change that happened while the component was disabled.
  UpdateBinding();
}

void ThemeSpriteSourceBinding::OnDisable() {
  UIEvents::Themes::ThemeChanged().Unsubscribe(this, &ThemeSpriteSourceBinding::UpdateBinding);
}

void ThemeSpriteSourceBinding::UpdateBinding() {
  ThemeManager* themes = ThemeManager::Current();
  if (!themes) throw std::logic_error("ThemeSpriteSourceBinding: no theme manager");
  // The selection is checked before the Image, so an invalid selection is reported first when both
  // are wrong.
  const std::string& sprite = SpriteFor(themes->currentTheme(), selection);
  if (!sprite_) throw std::invalid_argument("ThemeSpriteSourceBinding: no sprite on " + object().name());
  sprite_->sprite = sprite;
  // Must follow the assignment above, so that the size is taken from the new sprite and not the
  // previous one.
  sprite_->SetNativeSize();
}
