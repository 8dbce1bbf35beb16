// An on/off switch. In a ToggleGroup at most one member is on; unless the group allows
// switching off, pressing the member that is on keeps it on.
#pragma once

#include <optional>
#include <vector>

#include "engine/Signal.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class ToggleGroup;

class Toggle : public Widget {
 public:
  enum class Look { Checkbox, Switch, Tab };

  Toggle() { raycastTarget = true; }
  ~Toggle() override;
  Look look = Look::Checkbox;
  Signal<bool> onValueChanged;

  bool isOn() const { return on_; }
  // Sets the value; listeners hear of a change only when `notify`.
  void SetIsOn(bool on, bool notify = true);
  void SetGroup(ToggleGroup* group);
  ToggleGroup* group() const { return group_; }
  void Press();  // as a click

  bool HandlesPointer() const override { return true; }
  void OnClick(const PointerInfo&) override { Press(); }
  void ArrangeChildren() override;  // the caption beside the box, on the reading side
  void Draw(DrawContext& ctx) override;
  std::string Describe() const override { return on_ ? "on" : "off"; }

 private:
  friend class ToggleGroup;
  bool on_ = false;
  float shown_ = -1;  // animated knob position 0..1
  std::optional<Color> tabCaption_;  // the colour a tab last gave its caption
  ToggleGroup* group_ = nullptr;
};

class ToggleGroup : public Component {
 public:
  ~ToggleGroup() override;
  bool allowSwitchOff = false;
  Toggle* ActiveToggle() const;
  const std::vector<Toggle*>& members() const { return members_; }

 private:
  friend class Toggle;
  void Joined(Toggle* t);
  void Left(Toggle* t);
  void TurnedOn(Toggle* t);
  std::vector<Toggle*> members_;
};

}  // namespace engine::ui
