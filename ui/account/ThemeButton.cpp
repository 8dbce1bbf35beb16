/*
 * Holds a theme choice button and the moving part of a pressed button. A click on a theme only
 * sets the manager's current theme; the look of the buttons follows from ThemeChanged, on which
 * each enabled one compares its own id again. Button_Fix turns the widget's polled pointer state
 * into press, release and drag steps that shift its target.
 */
#include "ui/account/ThemeButton.h"

#include "app/events/UIEvents.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "theme/ThemeManager.h"
#include "theme/ThemeSpriteColorBinding.h"

void ThemeButton::Awake() {
  if (!button) button = object().GetComponent<engine::ui::Button>();
  // An id set beforehand wins; the colour binding's theme is only the fallback.
  if (themeId.empty())
    if (auto* binding = object().GetComponent<ThemeSpriteColorBinding>()) themeId = binding->themeOverride;
}

void ThemeButton::OnEnable() {
  UIEvents::Themes::ThemeChanged().Subscribe(this, &ThemeButton::Refresh);
  Refresh();
}

void ThemeButton::OnDisable() { UIEvents::Themes::ThemeChanged().Unsubscribe(this, &ThemeButton::Refresh); }

void ThemeButton::Refresh() {
  const ThemeManager* themes = ThemeManager::Current();
  // Without a theme manager nothing counts as selected, so the button stays clickable and reads as
  // available.
  selected_ = themes && themes->currentThemeId() == themeId;
  if (button) button->interactable = !selected_;
  if (descriptionLabel)
    descriptionLabel->SetTerm(std::string(selected_ ? engine::Term("generic_term_selected")
                                                    : engine::Term("generic_term_available")));
}

void ThemeButton::OnClick() {
  if (ThemeManager* themes = ThemeManager::Current()) themes->currentThemeId(themeId);
}

void Button_Fix::Move(float dy) {
  if (!Target) return;
  // Canvas y grows downwards.
  Target->SetAnchoredPosition(Target->anchoredPosition() + glm::vec2(0.0f, dy));
}

void Button_Fix::OnPress() {
  // Moves are relative, so a second press without a release would push the target down twice. With
  // Offset 6 a target at y 10 goes to 16 and back to 10; Offset must not change while held, or it
  // would not return to its place.
  if (_isHoldingDown) return;
  Move(Offset);
  _isHoldingDown = true;
}

void Button_Fix::OnRelease() {
  if (!_isHoldingDown) return;
  Move(-Offset);
  _isHoldingDown = false;
}

void Button_Fix::OnDragOut() { OnRelease(); }

void Button_Fix::OnDragIn() { OnPress(); }

void Button_Fix::Update() {
  auto* widget = object().GetComponent<engine::ui::Widget>();
  if (!widget) return;
  const bool pressed = widget->pressed(), hovered = widget->hovered();
  // Press and release edges are tested before hover edges, so at most one step runs per update.
  // Letting go after dragging out calls OnRelease a second time, which its guard ignores.
  if (pressed && !wasPressed_) {
    OnPress();
  } else if (!pressed && wasPressed_) {
    OnRelease();
  } else if (pressed && wasHovered_ && !hovered) {
    OnDragOut();
  } else if (pressed && !wasHovered_ && hovered) {
    OnDragIn();
  }
  wasPressed_ = pressed;
  wasHovered_ = hovered;
}
