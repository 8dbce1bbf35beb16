// A pressable rounded body with state colours. Its colours come from the style by role
// unless set; hover lightens and press darkens the normal colour unless those are set
// too. A disabled button (interactable false) shows the disabled colour and ignores
// pointers. Its caption is a Label child (see Build.h).
#pragma once

#include <optional>

#include "engine/Signal.h"
#include "engine/audio/Synth.h"
#include "engine/ui/Image.h"

namespace engine::ui {

class Label;

enum class ButtonRole { Primary, Secondary, Danger, Ghost };

class Button : public Widget {
 public:
  enum class State { Normal, Hover, Pressed, Disabled };

  Button() { raycastTarget = true; }
  ButtonRole role = ButtonRole::Primary;
  std::optional<Color> normalColor, hoverColor, pressedColor, disabledColor;
  std::optional<float> cornerRadius;
  float shadowBlur = 10;
  std::optional<SoundId> clickSound = SoundId::ButtonClick;
  Signal<> onClick;

  State state() const;
  Color StateColor(State s) const;
  Label* label() const;  // the first Label among the children
  std::uint64_t clickCount() const { return clicks_; }
  // Runs the click as a pointer would (when interactable and shown).
  bool Press();

  bool HandlesPointer() const override { return true; }
  void OnClick(const PointerInfo&) override { Press(); }
  // An "Icon" child goes on the reading side's start, the caption after it.
  void ArrangeChildren() override;
  void Draw(DrawContext& ctx) override;
  std::string Describe() const override;

 private:
  std::uint64_t clicks_ = 0;
};

}  // namespace engine::ui
