/*
 * Gives widgets their placement and what they inherit from the object tree. Canvas, style,
 * localization, alpha and interactability are found by climbing the parents on each call, so
 * moving an object to another parent needs no refresh here. Place and Stretch set anchors, pivot
 * and size, while the position lives in the object's localPosition, whose z they leave alone.
 */
#include "engine/ui/Widget.h"

#include "engine/Engine.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {
namespace {
const Style& DefaultStyle() {
  static const Style style;
  return style;
}
}  // namespace

void DrawContext::ClipTo(const RectF& r) const {
  // Intersecting keeps a widget from drawing outside the clip it was given.
  RectF c = clip.Intersect(r);
  renderer.SetClip(&c);
}

void DrawContext::RestoreClip() const {
  // A clip at least this wide counts as no clip at all.
  if (clip.w >= 2e6f)
    renderer.SetClip(nullptr);
  else
    renderer.SetClip(&clip);
}

Widget* WidgetOf(const Object& object) { return object.GetComponent<Widget>(); }

glm::vec2 Widget::anchoredPosition() const { return {object().localPosition.x, object().localPosition.y}; }

void Widget::SetAnchoredPosition(glm::vec2 p) {
  object().localPosition.x = p.x;
  object().localPosition.y = p.y;
}

Widget& Widget::Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) { return Place(anchor, anchor, position, size); }

Widget& Widget::Place(glm::vec2 anchor, glm::vec2 pivot_, glm::vec2 position, glm::vec2 size) {
  anchorMin = anchorMax = anchor;
  pivot = pivot_;
  sizeDelta = size;
  SetAnchoredPosition(position);
  return *this;
}

Widget& Widget::Stretch(float left, float top, float right, float bottom) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0, 0};
  // The size is relative to the anchors' span: insets of 20 and 30 give -50, so the widget is 50
  // narrower than its parent.
  sizeDelta = {-(left + right), -(top + bottom)};
  SetAnchoredPosition({left, top});
  return *this;
}

RectF Widget::ScreenRect() const {
  const Canvas* c = canvas();
  return c ? c->ToScreen(rect_) : rect_;
}

glm::vec2 Widget::ScreenCentre() const {
  RectF r = ScreenRect();
  return {r.x + r.w / 2, r.y + r.h / 2};
}

Canvas* Widget::canvas() const {
  for (Object* o = &object(); o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) return c;
  return nullptr;
}

const Style& Widget::style() const {
  const Canvas* c = canvas();
  return c ? c->style() : DefaultStyle();
}

const Localization* Widget::localization() const {
  const Canvas* c = canvas();
  return c ? c->localization : nullptr;
}

// Alphas multiply: 0.5 inside a parent of 0.5 gives 0.25.
float Widget::EffectiveAlpha() const {
  float a = 1.0f;
  for (Object* o = &object(); o; o = o->parent())
    if (Widget* w = WidgetOf(*o)) a *= w->alpha;
  return a;
}

bool Widget::IsShown() const { return IsActiveAndEnabled() && EffectiveAlpha() > 0.01f; }

bool Widget::IsInteractable() const {
  for (Object* o = &object(); o; o = o->parent())
    if (Widget* w = WidgetOf(*o); w && !w->interactable) return false;
  return true;
}

void Widget::OnDisable() {
  // Cleared so that the widget does not come back highlighted when enabled again.
  hovered_ = pressed_ = false;
  if (EventSystem* es = EventSystem::Current()) es->Forget(this);
}

void Widget::OnDestroy() {
  if (EventSystem* es = EventSystem::Current()) es->Forget(this);
}

}  // namespace engine::ui
