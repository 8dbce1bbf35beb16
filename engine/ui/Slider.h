// A value between minValue and maxValue set by pressing or dragging along the track.
#pragma once

#include "engine/Signal.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Slider : public Widget {
 public:
  Slider() { raycastTarget = true; }
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  bool mirrorInRtl = true;  // right to left, the value grows leftwards
  Signal<float> onValueChanged;

  float value() const { return value_; }
  // Clamped (and rounded with wholeNumbers); listeners hear of a change only when `notify`.
  void SetValue(float v, bool notify = true);
  float normalizedValue() const;
  // The value under a canvas x coordinate.
  float ValueAt(float canvasX) const;

  bool HandlesPointer() const override { return true; }
  bool HandlesDrag() const override { return true; }
  void OnPointerDown(const PointerInfo& p) override { SetValue(ValueAt(p.position.x)); }
  void OnDrag(const PointerInfo& p) override { SetValue(ValueAt(p.position.x)); }
  void Draw(DrawContext& ctx) override;
  std::string Describe() const override;

 private:
  bool RunsLeftwards() const;
  float value_ = 0.0f;
};

}  // namespace engine::ui
