/*
 * Flattens a laid-out widget tree, depth first, into a list of shown widgets with their clipped
 * rectangles and a layer number, then goes over that list twice: first each rectangle against the
 * canvas bounds, then the readable widgets pair by pair. The order of the walk matters, since one
 * layer counter runs through all of it and tells widgets met before a full-canvas cover from those
 * met after.
 */
#include "engine/ui/LayoutCheck.h"

#include <cstdio>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/Toggle.h"

namespace engine::ui {
namespace {

struct Shown {
  const Widget* widget;
  RectF rect;  // clipped by its clipping parents
  int layer;   // raised by every modal cover (a widget taking presses over the whole canvas)
};

std::string Describe(const RectF& r) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.0f, %.0f, %.0f x %.0f)", r.x, r.y, r.w, r.h);
  return text;
}

bool Empty(const RectF& r) { return r.w <= 0 || r.h <= 0; }

// Text or a control: what a player must be able to read or press.
bool Readable(const Widget& w) {
  if (const auto* label = dynamic_cast<const Label*>(&w)) return !label->DisplayText().empty();
  return dynamic_cast<const Button*>(&w) || dynamic_cast<const Toggle*>(&w) || dynamic_cast<const TextInput*>(&w);
}

bool InsideOf(const Widget& inner, const Widget& outer) {
  for (const Object* o = &inner.object(); o; o = o->parent())
    if (o == &outer.object()) return true;
  return false;
}

// One unit of slack on each side absorbs rounding: on an 800 x 600 canvas a rectangle from (1, 1)
// to (799, 599) still covers.
bool Covers(const RectF& r, glm::vec2 size) { return r.x <= 1 && r.y <= 1 && r.x + r.w >= size.x - 1 && r.y + r.h >= size.y - 1; }

// `layer` is a reference, so a rise lasts for later siblings and their subtrees; `clip` is a copy,
// so its narrowing ends with the branch. An inactive, disabled or nearly transparent widget hides
// its whole subtree.
void Collect(const Object& o, RectF clip, glm::vec2 size, int& layer, std::vector<Shown>& out) {
  if (!o.activeSelf()) return;
  const Widget* w = WidgetOf(o);
  if (w) {
    if (!w->enabled() || w->alpha <= 0.01f) return;
    RectF r = w->rect().Intersect(clip);
    // Raised before the widget is recorded, so the cover shares a layer with what follows it and
    // is not compared with what came before.
    if (w->raycastTarget && Covers(r, size)) ++layer;
    if (!Empty(w->rect())) out.push_back({w, r, layer});
    if (w->clipChildren) clip = clip.Intersect(w->rect());
  }
  for (std::size_t i = 0; i < o.childCount(); ++i) Collect(o.child(i), clip, size, layer, out);
}

}  // namespace

std::vector<std::string> LayoutFaults(const Canvas& canvas, float tolerance) {
  std::vector<Shown> shown;
  const glm::vec2 size = canvas.size();
  int layer = 0;
  // The starting clip is far larger than a window; clipping to the canvas here would cut off the
  // very overflow the bounds test looks for.
  for (std::size_t i = 0; i < canvas.object().childCount(); ++i)
    Collect(canvas.object().child(i), {-1e6f, -1e6f, 2e6f, 2e6f}, size, layer, shown);
  std::vector<std::string> faults;
  for (const Shown& s : shown) {
    if (Empty(s.rect)) continue;  // clipped away entirely (scrolled out of view)
    const RectF& r = s.rect;
    if (r.x < -tolerance || r.y < -tolerance || r.x + r.w > size.x + tolerance || r.y + r.h > size.y + tolerance)
      faults.push_back(s.widget->object().Path() + " " + Describe(r) + " reaches past the window " +
                       Describe({0, 0, size.x, size.y}));
  }
  std::vector<const Shown*> readable;
  for (const Shown& s : shown)
    if (!Empty(s.rect) && Readable(*s.widget)) readable.push_back(&s);
  for (std::size_t i = 0; i < readable.size(); ++i)
    for (std::size_t j = i + 1; j < readable.size(); ++j) {
      const Widget& a = *readable[i]->widget;
      const Widget& b = *readable[j]->widget;
      if (readable[i]->layer != readable[j]->layer) continue;  // one is covered by a modal layer
      if (InsideOf(a, b) || InsideOf(b, a)) continue;  // a button's own caption
      RectF both = readable[i]->rect.Intersect(readable[j]->rect);
      // Both sides must exceed the tolerance: at 1, an overlap of 0.5 x 40 passes and one of 3 x
      // 40 is reported.
      if (both.w > tolerance && both.h > tolerance)
        faults.push_back(a.object().Path() + " " + Describe(readable[i]->rect) + " overlaps " + b.object().Path() +
                         " " + Describe(readable[j]->rect));
    }
  return faults;
}

}  // namespace engine::ui
