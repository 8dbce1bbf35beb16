// Setting up a room: name, password, colour and time per turn. The room (and its id) is
// made the first time the screen runs and kept while the screen object lives.
#pragma once

#include <optional>
#include <string>

#include "engine/ui/TextInput.h"
#include "net/records/Room.h"
#include "ui/panels/PanelBehavior.h"

class CreateRoomPanel_Left : public PanelBehavior {
 public:
  QXNetwork::Room roomMeta;
  engine::ui::TextInput* NameInput = nullptr;
  engine::ui::TextInput* PasswordInput = nullptr;

  void ChangeRoomName(const std::string& name) { roomMeta.name = name; }
  void ChangeRoomPassword(const std::string& password) { roomMeta.password = password; }

  // A random (version 4) GUID in its standard text form.
  static std::string NewGuid();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void MakeRoomOnce();
  void OnOpenRoomPressed();
  void OnColorChanged(const std::string& color) { roomMeta.color = color; }
  void OnTimeLimitChanged(int seconds) { roomMeta.timeLimit = seconds; }
  bool made_ = false;
};
