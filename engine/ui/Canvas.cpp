/*
 * Lays out, draws and hit-tests a tree of widgets, and routes input to it. Layout stores a
 * rectangle in each active widget, and drawing and hit-testing read those rectangles, so it must
 * run first; both EventSystem::Update and DrawOverlay see to that. Hit-testing visits children in
 * the reverse of drawing order, so what is drawn last is found first. The event system keeps plain
 * pointers to the selected, hovered and pressed widgets, which Forget clears.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/Engine.h"
#include "engine/i18n/Localization.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Scene3D.h"
#include "engine/ui/Sprites.h"

namespace engine::ui {

// --- canvas

void Canvas::Awake() { EventSystem::Ensure(engine()); }

SpriteSheet& Canvas::spriteSheet() const { return sprites ? *sprites : SpriteSheet::Default(); }

bool Canvas::IsRightToLeft() const { return localization && localization->IsRightToLeft(); }

void Canvas::Layout(glm::ivec2 screen) {
  // At least one pixel each way keeps the logarithms finite and the scale above zero.
  float sw = static_cast<float>(std::max(1, screen.x)), sh = static_cast<float>(std::max(1, screen.y));
  // Blending logarithms gives a geometric mean: 3840 x 1080 with a match of 0.5 has lw 1 and lh 0,
  // so the scale is 2^0.5, about 1.414, and the canvas about 2715 x 764 units.
  float lw = std::log2(sw / referenceResolution.x), lh = std::log2(sh / referenceResolution.y);
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  scale_ = std::exp2(lw + (lh - lw) * m);
  size_ = {sw / scale_, sh / scale_};
  RectF root{0, 0, size_.x, size_.y};
  for (std::size_t i = 0; i < object().childCount(); ++i) LayoutTree(object().child(i), root, {0, 0}, {1, 1}, false);
}

// `parent` is in unscaled layout units; `origin` and `s` map those to drawn canvas units as origin
// + s * point. Keeping them apart lets a scaled widget lay its children out at full size.
void Canvas::LayoutTree(Object& o, const RectF& parent, glm::vec2 origin, glm::vec2 s, bool mirrored) {
  if (!o.activeSelf()) return;
  Widget* w = WidgetOf(o);
  RectF local = parent;
  glm::vec2 childOrigin = origin, childScale = s;
  bool mirrorChildren = mirrored;  // an object without a widget passes its parent's mirror on
  if (w) {
    glm::vec2 anchorMin = w->anchorMin, anchorMax = w->anchorMax, pivot = w->pivot;
    glm::vec2 position = w->anchoredPosition();
    if (mirrored) {
      // Both ends swap so that min stays below max: anchors 0 to 0.25 become 0.75 to 1.
      anchorMin.x = 1 - w->anchorMax.x;
      anchorMax.x = 1 - w->anchorMin.x;
      pivot.x = 1 - pivot.x;
      position.x = -position.x;
    }
    glm::vec2 pmin{parent.x, parent.y}, psize{parent.w, parent.h};
    glm::vec2 amin = pmin + anchorMin * psize, amax = pmin + anchorMax * psize;
    // sizeDelta adds to the span between the anchors: a full-width child of a 560 parent with -56
    // is 504 wide.
    glm::vec2 size = (amax - amin) + w->sizeDelta;
    glm::vec2 pivotPos = amin + (amax - amin) * pivot + position;
    glm::vec2 rmin = pivotPos - size * pivot;
    glm::vec2 sigma{o.localScale.x, o.localScale.y};
    // localScale works about the pivot: a widget from 100 to 200 with its pivot at 150 and scale
    // 0.5 is drawn from 125 to 175.
    glm::vec2 drawnMin = origin + s * (pivotPos + sigma * (rmin - pivotPos));
    glm::vec2 drawnSize = s * sigma * size;
    w->rect_ = {drawnMin.x, drawnMin.y, drawnSize.x, drawnSize.y};
    w->localSize_ = size;
    w->scale_ = s * sigma;
    local = {rmin.x, rmin.y, size.x, size.y};
    // The same mapping rewritten as origin plus scale for the children. In the example above the
    // origin is 75 and the scale 0.5, so 100 still lands on 125.
    childOrigin = origin + s * (pivotPos - sigma * pivotPos);
    childScale = s * sigma;
    // Runs once this widget's size is known and before its children are laid out, so what it
    // places counts in this same pass.
    w->ArrangeChildren();
    mirrorChildren = w->mirrorChildrenInRtl && IsRightToLeft();
  }
  for (std::size_t i = 0; i < o.childCount(); ++i)
    LayoutTree(o.child(i), local, childOrigin, childScale, mirrorChildren);
}

void Canvas::DrawOverlay(Renderer& renderer) {
  Layout(renderer.OutputSize());
  Object::WalkScope walk("drawing a canvas");
  DrawContext ctx{renderer, *this, 1.0f, engine().time().realTime};
  for (std::size_t i = 0; i < object().childCount(); ++i) DrawTree(object().child(i), ctx);
}

void Canvas::DrawTree(Object& o, DrawContext& ctx) {
  if (!o.activeSelf()) return;
  Widget* w = WidgetOf(o);
  float savedAlpha = ctx.alpha;
  RectF savedClip = ctx.clip;
  if (w) {
    ctx.alpha *= std::clamp(w->alpha, 0.0f, 1.0f);
    if (ctx.alpha <= 0.004f) {
      // The context is shared with the siblings, so alpha must be put back even on this early way
      // out.
      ctx.alpha = savedAlpha;
      return;
    }
    if (w->enabled()) w->Draw(ctx);
    if (w->clipChildren) {
      ctx.clip = ctx.clip.Intersect(w->ScreenRect());
      ctx.RestoreClip();
    }
  }
  for (std::size_t i = 0; i < o.childCount(); ++i) DrawTree(o.child(i), ctx);
  // Drawn over the children but still inside this widget's clip, which is restored below.
  if (w && w->enabled()) w->DrawOver(ctx);
  ctx.alpha = savedAlpha;
  if (!(ctx.clip == savedClip)) {
    ctx.clip = savedClip;
    ctx.RestoreClip();
  }
}

Widget* Canvas::HitTest(glm::vec2 p) const {
  Object::WalkScope walk("hit-testing a canvas");
  RectF all{-1e6f, -1e6f, 2e6f, 2e6f};
  for (std::size_t i = object().childCount(); i-- > 0;)
    if (Widget* hit = HitTree(object().child(i), p, all, 1.0f)) return hit;
  return nullptr;
}

Widget* Canvas::HitTree(Object& o, glm::vec2 p, RectF clip, float alpha) const {
  if (!o.activeSelf()) return nullptr;
  Widget* w = WidgetOf(o);
  if (w) {
    alpha *= w->alpha;
    if (alpha <= 0.01f) return nullptr;
    // Uses canvas units, like the point, where DrawTree clips in screen pixels.
    if (w->clipChildren) clip = clip.Intersect(w->rect());
  }
  for (std::size_t i = o.childCount(); i-- > 0;)
    if (Widget* hit = HitTree(o.child(i), p, clip, alpha)) return hit;
  // Tested after the children, which lie on top. A disabled widget is passed over here, yet its
  // children can still be hit.
  if (w && w->enabled() && w->raycastTarget && w->rect().Contains(p) && clip.Contains(p)) return w;
  return nullptr;
}

// --- event system

namespace {
EventSystem* currentEvents = nullptr;
}

EventSystem* EventSystem::Current() {
  if (currentEvents && Engine::Current() == &currentEvents->engine()) return currentEvents;
  return nullptr;
}

EventSystem& EventSystem::Ensure(Engine& engine) {
  // Reusing the current or an existing system keeps a second canvas from adding another.
  if (EventSystem* es = Current(); es && &es->engine() == &engine) return *es;
  if (auto* found = engine.FindObjectOfType<EventSystem>(true)) return *found;
  Object& o = engine.CreateObject("EventSystem");
  engine.MarkPersistent(o);
  return o.AddComponent<EventSystem>();
}

void EventSystem::Awake() { currentEvents = this; }

void EventSystem::OnDestroy() {
  if (currentEvents == this) currentEvents = nullptr;
}

void EventSystem::Forget(Widget* w) {
  if (selected_ == w) selected_ = nullptr;
  if (hovered_ == w) hovered_ = nullptr;
  // The press entry stays with null pointers, so later moves and the release of that pointer end
  // quietly.
  for (auto& [id, press] : presses_) {
    if (press.widget == w) press.widget = nullptr;
    if (press.drag == w) press.drag = nullptr;
  }
}

void EventSystem::Select(Widget* w) {
  if (selected_ == w) return;
  Widget* old = selected_;
  // Set before the callbacks, so they already see the new selection.
  selected_ = w;
  if (old) old->OnDeselect();
  if (w) w->OnSelect();
}

std::vector<Canvas*> EventSystem::SortedCanvases() const {
  std::vector<Canvas*> canvases = engine().FindObjectsOfType<Canvas>();
  std::erase_if(canvases, [](Canvas* c) { return !c->IsActiveAndEnabled(); });
  // Highest sortOrder first, so the front canvas is asked first; equal orders keep the order they
  // were found in.
  std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortOrder > b->sortOrder; });
  return canvases;
}

std::pair<Canvas*, Widget*> EventSystem::HitTest(glm::vec2 screenPoint) const {
  // The point is converted for each canvas, since their scales can differ.
  for (Canvas* c : SortedCanvases())
    if (Widget* w = c->HitTest(c->ToCanvas(screenPoint))) return {c, w};
  return {nullptr, nullptr};
}

void EventSystem::SetHovered(Widget* w) {
  if (w == hovered_) return;
  if (hovered_) {
    hovered_->hovered_ = false;
    hovered_->OnPointerExit();
  }
  hovered_ = w;
  if (w) {
    w->hovered_ = true;
    w->OnPointerEnter();
  }
}

void EventSystem::Update() {
  Input& input = engine().backend().input();
  glm::ivec2 screen = engine().ScreenSize();
  // Events below are tested against rectangles for the current screen size.
  for (Canvas* c : SortedCanvases()) c->Layout(screen);

  for (const PointerEvent& e : input.pointerEvents()) {
    switch (e.type) {
      case PointerEvent::Type::Down: PointerDown(e); break;
      case PointerEvent::Type::Move: PointerMove(e); break;
      case PointerEvent::Type::Up: PointerUp(e); break;
    }
  }
  // Hover follows the mouse only; fingers do not hover.
  if (input.PointerPosition(0).x >= 0) {
    auto [canvas, hit] = HitTest(input.PointerPosition(0));
    Widget* h = FindHandler(hit, [](Widget& w) { return w.HandlesPointer(); });
    SetHovered(h && h->IsInteractable() ? h : nullptr);
  }
  if (input.wheel() != glm::vec2(0.0f)) {
    auto [canvas, hit] = HitTest(input.wheelPosition());
    if (Widget* s = FindHandler(hit, [](Widget& w) { return w.HandlesScroll(); })) s->OnScroll(input.wheel());
  }
  if (selected_) {
    // If a key changes the selection, the keys after it do not go to the old target.
    Widget* target = selected_;
    if (!input.text().empty()) target->OnText(input.text());
    for (KeyCode k : input.keysPressedInOrder())
      if (selected_ == target) target->OnKey(k);
  }
}

void EventSystem::PointerDown(const PointerEvent& e) {
  auto [canvas, hit] = HitTest(e.position);
  if (!hit) {
    Select(nullptr);
    ++scenePresses_;
    if (auto pick = Scene3D::Pick(engine(), e.position, engine().ScreenSize()); pick && pick->renderer->onPointerDown)
      pick->renderer->onPointerDown(*pick);
    return;
  }
  Widget* handler = FindHandler(hit, [](Widget& w) { return w.HandlesPointer() || w.HandlesDrag(); });
  // A disabled widget still swallows the press: it clears the selection, and nothing reaches the
  // scene behind.
  if (handler && !handler->IsInteractable()) handler = nullptr;
  Select(handler && handler->Selectable() ? handler : nullptr);
  if (!handler) return;
  glm::vec2 p = canvas->ToCanvas(e.position);
  presses_[e.pointer] = {handler, nullptr, p, p, canvas};
  handler->pressed_ = true;
  handler->OnPointerDown({e.pointer, p, p, {0, 0}});
}

void EventSystem::PointerMove(const PointerEvent& e) {
  auto it = presses_.find(e.pointer);
  if (it == presses_.end()) return;
  Press& press = it->second;
  glm::vec2 p = press.canvas->ToCanvas(e.position);
  PointerInfo info{e.pointer, p, press.start, p - press.last};
  press.last = p;
  if (press.drag) {
    press.drag->OnDrag(info);
    return;
  }
  // Measured from the start, so slow moves add up: 8 and then 5 units the same way make 13 and
  // pass the default 12.
  if (glm::length(p - press.start) < dragThreshold || !press.widget) return;
  Widget* dragger = FindHandler(press.widget, [](Widget& w) { return w.HandlesDrag(); });
  if (!dragger || !dragger->IsInteractable()) return;
  if (dragger != press.widget) {
    // A scroll view takes the gesture over from the button pressed inside it.
    press.widget->pressed_ = false;
    press.widget->OnPointerUp(info, false);
    press.widget = nullptr;
  }
  press.drag = dragger;
  // The first drag step covers the whole way from the press, so the distance below the threshold
  // is not lost.
  info.delta = p - press.start;
  dragger->OnBeginDrag(info);
  dragger->OnDrag(info);
}

void EventSystem::PointerUp(const PointerEvent& e) {
  auto it = presses_.find(e.pointer);
  if (it == presses_.end()) return;
  // Copied, because erasing the entry ends the life of the original.
  Press press = it->second;
  presses_.erase(it);
  glm::vec2 p = press.canvas->ToCanvas(e.position);
  PointerInfo info{e.pointer, p, press.start, p - press.last};
  if (press.drag) press.drag->OnEndDrag(info);
  if (!press.widget) return;
  Widget* w = press.widget;
  w->pressed_ = false;
  auto [canvas, hit] = HitTest(e.position);
  bool inside = false;
  // Climbs from the widget under the pointer, so letting go over a button's label counts as inside
  // the button.
  for (Object* o = hit ? &hit->object() : nullptr; o && !inside; o = o->parent()) inside = WidgetOf(*o) == w;
  w->OnPointerUp(info, inside);
  // A widget that was itself dragged gets no click, even when released inside.
  if (inside && press.drag != w && w->IsInteractable()) w->OnClick(info);
}

}  // namespace engine::ui
