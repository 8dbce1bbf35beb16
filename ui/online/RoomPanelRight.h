// Beside the room list: what the selected room is, its password field when it has one,
// the wrong-password notice for two seconds, and the join button.
#pragma once

#include <optional>

#include "app/TaskRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "net/records/Room.h"
#include "ui/panels/PanelBehavior.h"

class RoomPanelRight : public PanelBehavior {
 public:
  static constexpr TaskRunner::Duration WrongPasswordShown{2000};

  engine::Object* PasswordWidget = nullptr;
  engine::Object* WrongPasswordWidget = nullptr;
  engine::ui::Button* JoinButton = nullptr;
  // Optional details of the selection.
  engine::ui::Label* NameLabel = nullptr;
  engine::ui::Image* ColorSprite = nullptr;
  engine::ui::Image* RankSprite = nullptr;
  engine::ui::Image* TimeSprite = nullptr;
  engine::Object* Details = nullptr;
  engine::Object* NoSelection = nullptr;

  void HideWrongPassword();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnRoomSelectionChanged(const std::optional<QXNetwork::Room>& room);
  void OnWrongPasswordEntered();
  TaskRunner::Handle hideWrongPassword_;
};
