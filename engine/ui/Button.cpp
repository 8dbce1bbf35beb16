/*
 * Gives a button its look and its click. The state is worked out afresh from the widget's flags at
 * each call, never stored, and decides fill, shadow and caption strength in Draw. Pointer clicks
 * and direct calls both go through Press, so they obey the same checks and emit the same signal.
 */
#include "engine/ui/Button.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/UISound.h"

namespace engine::ui {

Button::State Button::state() const {
  if (!IsInteractable()) return State::Disabled;
  if (pressed()) return State::Pressed;
  if (hovered()) return State::Hover;
  return State::Normal;
}

Color Button::StateColor(State s) const {
  const Style& st = style();
  Color normal = normalColor ? *normalColor
                 : role == ButtonRole::Primary ? st.accent
                 : role == ButtonRole::Danger  ? st.danger
                 : role == ButtonRole::Ghost   ? st.surfaceRaised.Faded(0.0f)
                                               : st.secondary;
  switch (s) {
    case State::Normal: return normal;
    case State::Hover:
      if (hoverColor) return *hoverColor;
      return role == ButtonRole::Ghost ? st.surfaceRaised : normal.Shaded(st.hoverShade);
    case State::Pressed:
      if (pressedColor) return *pressedColor;
      return role == ButtonRole::Ghost ? st.surfaceRaised.Shaded(st.pressedShade) : normal.Shaded(st.pressedShade);
    case State::Disabled: return disabledColor ? *disabledColor : st.disabled;
  }
  return normal;
}

Label* Button::label() const {
  for (std::size_t i = 0; i < object().childCount(); ++i)
    if (auto* l = object().child(i).GetComponent<Label>()) return l;
  return nullptr;
}

bool Button::Press() {
  if (!IsInteractable() || !IsActiveAndEnabled()) return false;
  // Counted before the signal goes out, so a handler already reads the new clickCount().
  ++clicks_;
  if (clickSound) UISound::Play(*clickSound);
  onClick.Emit();
  return true;
}

void Button::ArrangeChildren() {
  Object* icon = object().Find("Icon");
  Label* caption = label();
  // Without caption text the icon keeps the place its builder gave it, which icon-only buttons
  // rely on.
  if (!icon || !caption || !icon->activeSelf() || caption->DisplayText().empty()) return;
  Widget* iw = WidgetOf(*icon);
  if (!iw) return;
  bool rtl = canvas() && canvas()->IsRightToLeft();
  float start = 18 + iw->sizeDelta.x + 10;
  iw->Place({rtl ? 1.0f : 0.0f, 0.5f}, {rtl ? -18.0f : 18.0f, 0}, iw->sizeDelta);
  if (rtl)
    caption->Stretch(16, 0, start, 0);
  else
    caption->Stretch(start, 0, 16, 0);
}

void Button::Draw(DrawContext& ctx) {
  float k = ctx.canvas.scaleFactor() * layoutScale().y;
  State s = state();
  RectF r = ScreenRect();
  // Only the local copy moves; the rectangle used for hit tests stays put.
  if (s == State::Pressed) {  // sinks a little
    r.y += 2 * k;
  }
  float radius = (cornerRadius ? *cornerRadius : style().cornerRadius) * k;
  float shadow = (role == ButtonRole::Ghost || s == State::Disabled || s == State::Pressed) ? 0 : shadowBlur * k;
  DrawBody(ctx, r, radius, StateColor(s), 0, {}, shadow, glm::vec2(0, 4 * k), style().shadow);
  // A caption with its own colour is left alone. For the others the else branch restores full
  // alpha, or a button enabled again would stay dimmed. Children draw after this, so the change
  // shows in the same frame.
  if (Label* l = label(); l && s == State::Disabled && !l->color) l->alpha = 0.55f;
  else if (l && !l->color) l->alpha = 1.0f;
}

std::string Button::Describe() const {
  // Indexed by State, so the order must match the enum.
  const char* names[] = {"normal", "hover", "pressed", "disabled"};
  return std::string("button ") + names[static_cast<int>(state())];
}

}  // namespace engine::ui
