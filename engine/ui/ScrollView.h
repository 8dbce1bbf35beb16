// A clipped window onto its first child (the content), scrolled by the wheel or by
// dragging, kept within the content's extent: the offset runs from 0 to content size
// minus view size (0 when the content fits).
#pragma once

#include "engine/ui/Widget.h"

namespace engine::ui {

class ScrollView : public Widget {
 public:
  ScrollView() {
    raycastTarget = true;
    clipChildren = true;
  }
  bool vertical = true;
  bool horizontal = false;
  float wheelStep = 80.0f;  // canvas units per wheel notch

  Widget* content() const;
  glm::vec2 offset() const { return offset_; }
  glm::vec2 MaxOffset() const;
  void SetOffset(glm::vec2 offset);  // clamped
  void ScrollBy(glm::vec2 delta) { SetOffset(offset_ + delta); }

  bool HandlesDrag() const override { return true; }
  bool HandlesScroll() const override { return true; }
  void OnDrag(const PointerInfo& p) override { ScrollBy(-p.delta); }
  void OnScroll(glm::vec2 wheel) override { ScrollBy({-wheel.x * wheelStep, -wheel.y * wheelStep}); }
  void ArrangeChildren() override;
  void DrawOver(DrawContext& ctx) override;
  std::string Describe() const override;

 private:
  glm::vec2 offset_{0.0f};
};

}  // namespace engine::ui
