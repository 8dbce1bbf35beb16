// A UI canvas: the root of a widget tree, laid out in a reference resolution (1920 x 1080
// by default) scaled to the screen, drawn over the 3D scene. The scale factor blends the
// width and height ratios (matchWidthOrHeight 0: width, 1: height) geometrically, so a
// 16:9 screen of any size shows the reference layout exactly.
//
// EventSystem routes the frame's input: pointers to the topmost widget under them (the
// canvases by sort order), then, when no widget took a press, to the 3D scene's
// colliders; keys and text to the selected widget.
#pragma once

#include <map>
#include <vector>

#include "engine/render/Graphics.h"
#include "engine/ui/Style.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class SpriteSheet;

class Canvas : public OverlayDrawer {
 public:
  glm::vec2 referenceResolution{1920.0f, 1080.0f};
  float matchWidthOrHeight = 0.5f;
  int sortOrder = 0;
  const Localization* localization = nullptr;
  SpriteSheet* sprites = nullptr;  // null: the default sheet

  const Style& style() const { return style_; }
  void SetStyle(const Style& style) { style_ = style; }

  // Lays the tree out for a screen of `screen` pixels.
  void Layout(glm::ivec2 screen);
  float scaleFactor() const { return scale_; }   // pixels per canvas unit
  glm::vec2 size() const { return size_; }       // canvas units
  glm::vec2 ToCanvas(glm::vec2 screen) const { return screen / scale_; }
  RectF ToScreen(const RectF& r) const { return {r.x * scale_, r.y * scale_, r.w * scale_, r.h * scale_}; }

  // The topmost widget taking pointers at a canvas point, or null.
  Widget* HitTest(glm::vec2 canvasPoint) const;

  SpriteSheet& spriteSheet() const;
  bool IsRightToLeft() const;

  int overlayOrder() const override { return sortOrder; }
  void DrawOverlay(Renderer& renderer) override;

 protected:
  void Awake() override;

 private:
  void LayoutTree(Object& object, const RectF& parent, glm::vec2 origin, glm::vec2 scale, bool mirrored);
  void DrawTree(Object& object, DrawContext& ctx);
  Widget* HitTree(Object& object, glm::vec2 point, RectF clip, float alpha) const;

  Style style_;
  float scale_ = 1.0f;
  glm::vec2 size_{1920.0f, 1080.0f};
};

class EventSystem : public Component {
 public:
  // The live event system of the current engine, or null.
  static EventSystem* Current();
  // The current one, made on a persistent object "EventSystem" when there is none.
  static EventSystem& Ensure(Engine& engine);

  float dragThreshold = 12.0f;  // canvas units a press moves before it becomes a drag

  Widget* selected() const { return selected_; }
  void Select(Widget* widget);
  Widget* hoveredWidget() const { return hovered_; }
  // The canvas and topmost widget under a screen point (whether or not it handles input).
  std::pair<Canvas*, Widget*> HitTest(glm::vec2 screenPoint) const;

  // Drops every reference to `widget` (it is going away).
  void Forget(Widget* widget);

  // Presses that reached no widget and went to the 3D scene.
  std::uint64_t scenePresses() const { return scenePresses_; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  struct Press {
    Widget* widget = nullptr;  // pressed handler (null once a drag took over)
    Widget* drag = nullptr;
    glm::vec2 start{0.0f}, last{0.0f};
    Canvas* canvas = nullptr;
  };
  std::vector<Canvas*> SortedCanvases() const;
  void PointerDown(const PointerEvent& e);
  void PointerMove(const PointerEvent& e);
  void PointerUp(const PointerEvent& e);
  void SetHovered(Widget* widget);

  std::map<int, Press> presses_;
  Widget* selected_ = nullptr;
  Widget* hovered_ = nullptr;
  std::uint64_t scenePresses_ = 0;
};

// The first widget at or above `w` for which `pred` holds.
template <class Pred>
Widget* FindHandler(Widget* w, Pred pred) {
  for (Object* o = w ? &w->object() : nullptr; o; o = o->parent())
    if (Widget* x = WidgetOf(*o); x && pred(*x)) return x;
  return nullptr;
}

}  // namespace engine::ui
