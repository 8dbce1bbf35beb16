/*
 * Collects a room's settings in roomMeta and hands a copy to the waiting screen. Name and password
 * arrive from the text inputs, connected in Start; colour, time limit and the request to open
 * arrive as UI events while the screen is enabled.
 */
#include "ui/online/CreateRoomPanel_Left.h"

#include <cstdio>
#include <random>

#include "app/events/UIEvents.h"
#include "ui/online/CreatingRoomPanel_Left.h"

std::string CreateRoomPanel_Left::NewGuid() {
  std::random_device device;
  std::uniform_int_distribution<unsigned> byte(0, 255);
  unsigned char b[16];
  for (unsigned char& x : b) x = static_cast<unsigned char>(byte(device));
  // Keeps the low four bits and sets the high four to 4, so 0xAB becomes 0x4B. The next line sets
  // the top two bits to binary 10, so 0xFF becomes 0xBF.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  // 32 hex digits, 4 dashes and the closing zero.
  char text[37];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

void CreateRoomPanel_Left::MakeRoomOnce() {
  // Both Start and OnEnable come here; the first call makes the room, and later ones keep its id
  // and the player's choices.
  if (made_) return;
  made_ = true;
  roomMeta = QXNetwork::Room{};
  roomMeta.id = NewGuid();
  roomMeta.name = "";
  roomMeta.password = "";
  roomMeta.color = "white";
  roomMeta.rating = 0;
  roomMeta.timeLimit = 30;
}

void CreateRoomPanel_Left::Start() {
  MakeRoomOnce();
  if (NameInput) NameInput->onValueChanged.Connect([this](std::string text) { ChangeRoomName(text); });
  if (PasswordInput) PasswordInput->onValueChanged.Connect([this](std::string text) { ChangeRoomPassword(text); });
}

void CreateRoomPanel_Left::OnEnable() {
  MakeRoomOnce();
  UIEvents::RoomPanel::OpenRoomPressed().Subscribe(this, &CreateRoomPanel_Left::OnOpenRoomPressed);
  UIEvents::RoomPanel::ColorChanged().Subscribe(this, &CreateRoomPanel_Left::OnColorChanged);
  UIEvents::RoomPanel::TimeLimitChanged().Subscribe(this, &CreateRoomPanel_Left::OnTimeLimitChanged);
}

void CreateRoomPanel_Left::OnDisable() {
  UIEvents::RoomPanel::OpenRoomPressed().Unsubscribe(this, &CreateRoomPanel_Left::OnOpenRoomPressed);
  UIEvents::RoomPanel::ColorChanged().Unsubscribe(this, &CreateRoomPanel_Left::OnColorChanged);
  UIEvents::RoomPanel::TimeLimitChanged().Unsubscribe(this, &CreateRoomPanel_Left::OnTimeLimitChanged);
}

void CreateRoomPanel_Left::OnOpenRoomPressed() {
  if (!roomMeta.isValid()) return;
  // The callback owns this copy, so later edits to roomMeta do not reach the opened room.
  QXNetwork::Room copy = roomMeta;
  UIEvents::Panels::Show().Trigger(
      PanelKey::Panel_CreatingRoom,
      [copy](PanelBehavior* shown, PanelBehavior* sub) {
        // The waiting screen may be either of the two, so both are tried; the cast gives null for
        // a null pointer or another type.
        for (PanelBehavior* b : {shown, sub})
          if (auto* waiting = dynamic_cast<CreatingRoomPanel_Left*>(b)) waiting->Config(copy);
      },
      PanelControllerKey::MenuRight);
}
