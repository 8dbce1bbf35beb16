// The base of every UI element: a rectangle laid out in its parent's rectangle, drawn in
// hierarchy order (parents first), hit by pointers in reverse order.
//
// Layout, in canvas units with y down: the anchors pick a rectangle of the parent
// (fractions; equal anchors pick a point), the pivot is the fraction of this rectangle
// that sits at the anchor point plus the anchored position, sizeDelta adds to the
// anchored span. The anchored position is the object's localPosition (x, y), and the
// object's localScale scales the widget and its children around the pivot, so position
// and scale tweens of the object move and scale widgets.
//
// An object holds at most one widget; an object without one passes its parent's
// rectangle on to its children.
#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "engine/Object.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Style.h"

namespace engine {
class Localization;
}

namespace engine::ui {

class Canvas;
class SpriteSheet;

struct PointerInfo {
  int pointer = 0;
  glm::vec2 position{0.0f};       // canvas units
  glm::vec2 pressPosition{0.0f};  // where it went down
  glm::vec2 delta{0.0f};          // since the last event of this pointer
};

struct DrawContext {
  Renderer& renderer;
  const Canvas& canvas;
  float alpha = 1.0f;  // product of the widget alphas down to here
  double time = 0;     // real seconds (caret blinking)
  RectF clip{-1e6f, -1e6f, 2e6f, 2e6f};  // pixels, from clipping parents

  // Clips to `r` within the parents' clip; RestoreClip goes back to theirs.
  void ClipTo(const RectF& r) const;
  void RestoreClip() const;
};

class Widget : public Component {
 public:
  glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f};
  glm::vec2 sizeDelta{100.0f, 100.0f};
  float alpha = 1.0f;
  bool raycastTarget = false;  // takes pointers (and blocks those behind it)
  bool interactable = true;
  bool clipChildren = false;
  // In a right-to-left language the direct children take the mirror image of their
  // places (anchors, pivot and x offset flipped about this widget's vertical middle), so
  // a row reads from the right; what is inside each child stays that child's business.
  bool mirrorChildrenInRtl = false;

  // --- what a layout container (Row, Column, Stack, Grid) reads of its children, in
  // canvas units. Along a row or column a child takes its preferred size (0: what it
  // measures, see PreferredSize), then a `flex` share of the room left; when the room is
  // short the children give way in proportion down to their minimum. Across, a child
  // without a preferred size there fills the line (whatever it holds).
  glm::vec2 preferredSize{0.0f};
  glm::vec2 minSize{0.0f};
  float flex = 0;
  bool ignoreLayout = false;  // placed by its own anchors even inside a container
  // The size this widget would like: `preferredSize`; containers fill its zero axes
  // from what they hold.
  virtual glm::vec2 PreferredSize() const { return preferredSize; }
  // The least it can take: `minSize`; containers add up what they hold.
  virtual glm::vec2 MinimumSize() const { return minSize; }

  // --- layout helpers
  glm::vec2 anchoredPosition() const;
  void SetAnchoredPosition(glm::vec2 position);
  // Anchored at one point of the parent (anchor = pivot by default).
  Widget& Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
  Widget& Place(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size);
  // Fills the parent less the margins.
  Widget& Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);

  // --- results of the last layout
  const RectF& rect() const { return rect_; }       // canvas units, scale applied
  glm::vec2 localSize() const { return localSize_; }  // before any scale
  glm::vec2 layoutScale() const { return scale_; }  // accumulated localScale
  RectF ScreenRect() const;                         // output pixels
  glm::vec2 ScreenCentre() const;

  Canvas* canvas() const;
  const Style& style() const;
  const Localization* localization() const;
  // Visible in the tree and not faded out completely.
  bool IsShown() const;
  // Interactable itself and under interactable widgets.
  bool IsInteractable() const;
  float EffectiveAlpha() const;

  bool hovered() const { return hovered_; }
  bool pressed() const { return pressed_; }

  // --- drawing and layout hooks
  virtual void Draw(DrawContext&) {}
  virtual void DrawOver(DrawContext&) {}  // after the children
  virtual void ArrangeChildren() {}       // before the children are laid out

  // --- pointer and keyboard; the deepest widget under the pointer that handles a kind of
  // event gets it, searching upwards from the widget hit.
  virtual bool HandlesPointer() const { return false; }
  virtual bool HandlesDrag() const { return false; }
  virtual bool HandlesScroll() const { return false; }
  virtual bool Selectable() const { return false; }  // takes keyboard focus when pressed
  virtual void OnPointerEnter() {}
  virtual void OnPointerExit() {}
  virtual void OnPointerDown(const PointerInfo&) {}
  virtual void OnPointerUp(const PointerInfo&, bool /*inside*/) {}
  virtual void OnClick(const PointerInfo&) {}
  virtual void OnBeginDrag(const PointerInfo&) {}
  virtual void OnDrag(const PointerInfo&) {}
  virtual void OnEndDrag(const PointerInfo&) {}
  virtual void OnScroll(glm::vec2 /*delta*/) {}
  virtual void OnSelect() {}
  virtual void OnDeselect() {}
  virtual void OnText(const std::string&) {}
  virtual void OnKey(KeyCode) {}

  // A short state text for dumps ("on", "value=0.5", ...).
  virtual std::string Describe() const { return {}; }

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Canvas;
  friend class EventSystem;
  RectF rect_;
  glm::vec2 localSize_{0.0f};
  glm::vec2 scale_{1.0f};
  bool hovered_ = false;
  bool pressed_ = false;
};

// The widget of an object, or null.
Widget* WidgetOf(const Object& object);

}  // namespace engine::ui
