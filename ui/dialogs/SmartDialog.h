// The dialog screen: fills its labels and buttons from a DialogMeta. Pressing a button
// closes the dialog on top of the dialog stack first, then runs the button's action, so
// an action that opens another dialog stacks it above the one leaving.
#pragma once

#include <vector>

#include "ui/dialogs/DialogMeta.h"
#include "ui/panels/PanelBehavior.h"

namespace engine::ui {
class Canvas;
class Label;
class Widget;
}  // namespace engine::ui
class FlatButton;

class SmartDialog : public PanelBehavior {
 public:
  engine::ui::Label* Title = nullptr;
  engine::ui::Label* Description = nullptr;
  std::vector<FlatButton*> Buttons;  // in display order
  DialogMeta meta;

  static void Show(DialogMeta meta);
  static void ShowLoading();
  // Closes whatever dialog panel is on top, the spinner included.
  static void Dismiss();

  void Config(DialogMeta meta);
  void OnButtonClick0() { Dismiss(0); }
  void OnButtonClick1() { Dismiss(1); }
  void OnButtonClick2() { Dismiss(2); }
  void Dismiss(std::size_t index);
};
