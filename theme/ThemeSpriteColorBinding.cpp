/*
 * Copies one theme colour onto a single component of the object it sits on. Awake looks up the
 * four possible targets once, and UpdateBinding later reads those cached pointers, so Awake must
 * have run before it. Enabling subscribes UpdateBinding to the theme-changed event and also runs
 * it directly; disabling ends the subscription.
 */
#include "theme/ThemeSpriteColorBinding.h"

#include <stdexcept>

#include "app/events/UIEvents.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "theme/ThemeManager.h"

// The switch has no default, so a number cast to Selection outside 0 to 8 falls through to the
// throw.
ThemeColor ThemeSpriteColorBinding::ColorFor(const Theme& t, Selection selection) {
  switch (selection) {
    case Selection::MainBackgroundColor: return t.mainBackgroundColor;
    case Selection::ActionButtonColor: return t.actionButtonColor;
    case Selection::NormalButtonColor: return t.normalButtonColor;
    case Selection::DestructiveButtonColor: return t.destructiveButtonColor;
    case Selection::NavbarBackgroundColor: return t.navbarBackgroundColor;
    case Selection::UserContextBackgroundColor: return t.userContextBackgroundColor;
    case Selection::PrimaryLightColor: return t.primaryLightColor;
    case Selection::PrimaryDarkColor: return t.primaryDarkColor;
    case Selection::RankBackgroundColor: return t.rankBackgroundColor;
  }
  throw std::invalid_argument("ThemeSpriteColorBinding: selection " + std::to_string(static_cast<int>(selection)) +
                              " names no theme colour");
}

// A channel at 1.0 becomes 0.9 and one at 0.0 becomes 0.1, while 0.5 stays put. The incoming alpha
// is dropped.
ThemeColor ThemeSpriteColorBinding::DisabledColor(ThemeColor c) {
  auto grey = [](float x) { return x + (0.5f - x) * 0.2f; };
  return {grey(c.r), grey(c.g), grey(c.b), 0.7f};
}

// Climbs from the object to the root, putting each name in front of the text gathered so far.
std::string ThemeSpriteColorBinding::PathOf(const engine::Object& object) {
  std::string path;
  for (const engine::Object* o = &object; o; o = o->parent()) path = o->name() + "/" + path;
  return path;
}

void ThemeSpriteColorBinding::Awake() {
  engine::Object& o = object();
  button_ = o.GetComponent<engine::ui::Button>();
  label_ = o.GetComponent<engine::ui::Label>();
  sprite_ = o.GetComponent<engine::ui::Image>();
  image_ = o.GetComponent<engine::ui::Panel>();
}

void ThemeSpriteColorBinding::OnEnable() {
  UIEvents::Themes::ThemeChanged().Subscribe(this, &ThemeSpriteColorBinding::UpdateBinding);
  // A theme change made while this was disabled sent no call here, so the colour is brought up to
  // date at once.
  UpdateBinding();
}

void ThemeSpriteColorBinding::OnDisable() {
  UIEvents::Themes::ThemeChanged().Unsubscribe(this, &ThemeSpriteColorBinding::UpdateBinding);
}

void ThemeSpriteColorBinding::UpdateBinding() {
  ThemeManager* themes = ThemeManager::Current();
  if (!themes) throw std::logic_error("ThemeSpriteColorBinding: no theme manager");
  const Theme& theme = themeOverride.empty() ? themes->currentTheme() : themes->Get(themeOverride);
  const engine::Color c = ColorFor(theme, selection).ToColor();
  // The first component present wins and the rest stay untouched: an object with both an Image and
  // a Button has only its Image coloured.
  if (image_) {
    engine::Color own = image_->FillColor();
    // A panel keeps its own alpha; only red, green and blue come from the theme.
    image_->color = engine::Color{c.r, c.g, c.b, own.a};
  } else if (sprite_) {
    sprite_->color = c;
  } else if (label_) {
    // A label without a colour of its own takes its alpha from its style's text colour.
    const std::uint8_t alpha = label_->color ? label_->color->a : label_->style().text.a;
    label_->color = engine::Color{c.r, c.g, c.b, alpha};
  } else if (button_) {
    button_->normalColor = c;
    button_->hoverColor = c;
    button_->pressedColor = c;
    button_->disabledColor = DisabledColor(ColorFor(theme, selection)).ToColor();
  } else {
    throw std::runtime_error("can't find component! " + PathOf(object()));
  }
}
