// A theme choice: selected (and disabled) while its theme is the current one.
#pragma once

#include <string>

#include "engine/Object.h"

namespace engine::ui {
class Button;
class Label;
class Widget;
}  // namespace engine::ui

class ThemeButton : public engine::Component {
 public:
  engine::ui::Label* descriptionLabel = nullptr;
  // Found at creation: the button on the object, and the theme of its colour binding.
  engine::ui::Button* button = nullptr;
  std::string themeId;

  bool selected() const { return selected_; }
  void Refresh();
  void OnClick();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool selected_ = false;
};

// The pressed look of a button: its moving part goes down while it is held under the pointer.
class Button_Fix : public engine::Component {
 public:
  engine::ui::Widget* Target = nullptr;
  float Offset = 6.0f;  // canvas units
  bool _isHoldingDown = false;

  void OnPress();
  void OnRelease();
  void OnDragOut();
  void OnDragIn();

 protected:
  // Follows the button's pointer state: held = pressed with the pointer over it.
  void Update() override;

 private:
  void Move(float dy);
  bool wasPressed_ = false, wasHovered_ = false;
};
