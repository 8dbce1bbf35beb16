// The room screens' buttons: each raises one event of the room screens by its use. The
// time-limit and colour buttons also show which choice is current.
#pragma once

#include <string>

#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextInput.h"

enum class RoomButtonUses { TimeLimitConfig = 0, ColorConfig = 1, OpenRoom = 2, CancelRoomCreation = 3, JoinSelectedRoom = 4 };

class RoomButton : public engine::Component {
 public:
  RoomButtonUses UseAs = RoomButtonUses::OpenRoom;
  int TimeLimit = 0;
  std::string PieceColor;
  engine::ui::TextInput* PasswordLabel = nullptr;  // JoinSelectedRoom: the typed password
  bool selected = false;                          // the choice shown as current (config uses)

  void OnClick();
  void SetSelected(bool value);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnTimeLimitChanged(int seconds) { SetSelected(UseAs == RoomButtonUses::TimeLimitConfig && seconds == TimeLimit); }
  void OnColorChanged(const std::string& color) { SetSelected(UseAs == RoomButtonUses::ColorConfig && color == PieceColor); }
};
