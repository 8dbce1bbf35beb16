/*
 * Holds an on/off value, draws it in one of three looks and keeps toggle groups exclusive. A press
 * goes through SetIsOn, which stores the value, lets the group turn the other members off, and
 * then emits its own change. Toggle and group point at each other without owning, so each
 * destructor clears the other's pointer. Draw eases shown_ towards the value, and a tab's caption
 * colour follows it.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/Painter.h"
#include "engine/ui/UISound.h"

namespace engine::ui {

Toggle::~Toggle() { SetGroup(nullptr); }

void Toggle::SetGroup(ToggleGroup* g) {
  if (group_ == g) return;
  if (group_) group_->Left(this);
  group_ = g;
  if (group_) {
    group_->Joined(this);
    // A toggle that joins while on wins over the member that was on before.
    if (on_) group_->TurnedOn(this);
  }
}

void Toggle::SetIsOn(bool on, bool notify) {
  // The value is stored before the group is told, and turning a member off does not call the group
  // again, so the exchange ends after one round.
  if (on_ == on) return;
  on_ = on;
  if (on && group_) group_->TurnedOn(this);
  if (notify) onValueChanged.Emit(on);
}

void Toggle::Press() {
  if (!IsInteractable() || !IsActiveAndEnabled()) return;
  // A refused press makes no sound and emits nothing.
  if (on_ && group_ && !group_->allowSwitchOff) return;
  UISound::Play(SoundId::ButtonClick, 0.8f);
  SetIsOn(!on_);
}

void Toggle::ArrangeChildren() {
  if (look == Look::Tab) {
    // The caption reads on the fill: the text colour off, the on-accent colour on, following
    // the fill's fade. A caption coloured by its owner keeps that colour.
    const Style& st = style();
    // Before the first Draw shown_ is negative, so the caption takes the final colour at once.
    const float t = shown_ < 0 ? (on_ ? 1.0f : 0.0f) : shown_;
    const Color caption = Color::Lerp(st.text, st.textOnAccent, t);
    // A label is recoloured if it has no colour or still has the one written here last time. That
    // is why tabCaption_ is updated only after the loop.
    for (std::size_t i = 0; i < object().childCount(); ++i)
      if (auto* l = object().child(i).GetComponent<Label>(); l && (!l->color || l->color == tabCaption_))
        l->color = caption;
    tabCaption_ = caption;
    return;
  }
  bool rtl = canvas() && canvas()->IsRightToLeft();
  // The room matches what Draw paints at full size: a box of 44 plus a gap of 20, or a switch 79.2
  // wide plus about 21.
  float boxSide = look == Look::Checkbox ? 64.0f : 0.0f, otherSide = look == Look::Switch ? 100.0f : 0.0f;
  for (std::size_t i = 0; i < object().childCount(); ++i)
    if (auto* l = object().child(i).GetComponent<Label>()) {
      if (rtl)
        l->Stretch(otherSide, 0, boxSide, 0);
      else
        l->Stretch(boxSide, 0, otherSide, 0);
    }
}

void Toggle::Draw(DrawContext& ctx) {
  const Style& st = style();
  float k = ctx.canvas.scaleFactor() * layoutScale().y;
  RectF r = ScreenRect();
  float target = on_ ? 1.0f : 0.0f;
  float dt = engine().time().unscaledDeltaTime;
  // The first draw jumps to the target. Later ones cover a share of the remaining distance: at 60
  // frames a second about 0.23, so 0 goes to 0.23 and then 0.41. The cap at 1 stops a long frame
  // from overshooting.
  shown_ = shown_ < 0 ? target : shown_ + (target - shown_) * std::min(1.0f, dt * 14.0f);
  // Easing alone only creeps closer, so the last hundredth is snapped.
  if (std::abs(shown_ - target) < 0.01f) shown_ = target;
  Color accent = IsInteractable() ? st.accent : st.disabled;
  float a = ctx.alpha;
  switch (look) {
    case Look::Checkbox: {
      float side = std::min(r.h, 44 * k);
      RectF box{r.x, r.y + (r.h - side) / 2, side, side};
      if (canvas() && canvas()->IsRightToLeft()) box.x = r.x + r.w - side;
      Painter::RoundedRect(ctx.renderer, box, 8 * k, Color::Lerp(st.surfaceRaised, accent, shown_).Faded(a));
      Painter::RoundedOutline(ctx.renderer, box, 8 * k, 2 * k, Color::Lerp(st.border, accent, shown_).Faded(a));
      if (shown_ > 0.05f) Painter::Check(ctx.renderer, box, 5 * k, st.textOnAccent.Faded(a * shown_));
      break;
    }
    case Look::Switch: {
      float h = std::min(r.h, 44 * k), w = h * 1.8f;
      RectF track{r.x + r.w - w, r.y + (r.h - h) / 2, w, h};
      if (canvas() && canvas()->IsRightToLeft()) track.x = r.x;
      Painter::RoundedRect(ctx.renderer, track, h / 2, Color::Lerp(st.border, accent, shown_).Faded(a));
      float knob = h / 2 - 4 * k;
      // With h at 44 the track is 79.2 wide, and the knob's centre travels from 22 to 57.2, half a
      // height from either end.
      glm::vec2 c{track.x + h / 2 + (w - h) * shown_, track.y + h / 2};
      Painter::Shadow(ctx.renderer, {c.x - knob, c.y - knob + 2 * k, 2 * knob, 2 * knob}, knob, 4 * k,
                      st.shadow.Faded(a));
      Painter::Circle(ctx.renderer, c, knob, Color::Hex(0xFFFFFF).Faded(a));
      break;
    }
    case Look::Tab: {
      Painter::RoundedRect(ctx.renderer, r, st.cornerRadius * k * 0.8f,
                           Color::Lerp(st.surfaceRaised, accent, shown_).Faded(a));
      break;
    }
  }
}

ToggleGroup::~ToggleGroup() {
  // Members may outlive the group, and their destructors would otherwise call Left on a destroyed
  // one.
  for (Toggle* t : members_) t->group_ = nullptr;
}

Toggle* ToggleGroup::ActiveToggle() const {
  for (Toggle* t : members_)
    if (t->isOn()) return t;
  return nullptr;
}

void ToggleGroup::Joined(Toggle* t) {
  if (std::find(members_.begin(), members_.end(), t) == members_.end()) members_.push_back(t);
}

void ToggleGroup::Left(Toggle* t) { std::erase(members_, t); }

void ToggleGroup::TurnedOn(Toggle* t) {
  // Loops over a copy, because turning a member off runs its listeners, and one that joins or
  // leaves the group would invalidate the iteration over members_.
  for (Toggle* other : std::vector<Toggle*>(members_))
    if (other != t && other->isOn()) other->SetIsOn(false);
}

}  // namespace engine::ui
