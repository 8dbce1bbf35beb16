#include "engine/ui/ShrinkToFit.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"

namespace engine::ui {
namespace {
constexpr float kSmallest = 1.0f;  // canvas units; below it nothing is drawn anyway
}

Label* ShrinkToFit::label() {
  if (!label_) label_ = object().GetComponent<Label>();
  if (label_ && baseSize <= 0) baseSize = label_->EffectiveFontSize();
  return label_;
}

void ShrinkToFit::Update() {
  Label* l = label();
  if (!l) return;
  const Canvas* c = l->canvas();
  const float scale = (c ? c->scaleFactor() : 1.0f) * l->layoutScale().y;
  if (l->DisplayText() == fittedText_ && l->localSize().x == fittedRoom_ && scale == fittedScale_) return;
  Fit();
}

void ShrinkToFit::Fit() {
  Label* l = label();
  if (!l) return;
  const float room = l->localSize().x;
  if (room <= 0) return;  // not laid out yet
  const Canvas* c = l->canvas();
  fittedText_ = l->DisplayText();
  fittedRoom_ = room;
  fittedScale_ = (c ? c->scaleFactor() : 1.0f) * l->layoutScale().y;
  l->fontSize = baseSize;
  const float width = l->PreferredWidth();
  if (width <= room) return;
  // Glyphs do not scale exactly with the size: start from the ratio and step down.
  float size = baseSize * room / width;
  l->fontSize = size;
  while (size > kSmallest && l->PreferredWidth() > room) {
    size = std::max(kSmallest, size * 0.95f);
    l->fontSize = size;
  }
}

}  // namespace engine::ui
