/*
 * Opens a RoomChannel for the room passed to Config and shows that room while waiting. The channel
 * reports back to this screen as its delegate: OnMatchReady starts the online game, while join
 * errors, channel errors and a close end in NetworkError, which retires the channel and passes the
 * message on.
 */
#include "ui/online/CreatingRoomPanel_Left.h"

#include "app/events/UIEvents.h"
#include "engine/i18n/Localization.h"
#include "theme/ThemeManager.h"
#include "ui/bindings/UIHelper.h"
#include "ui/online/OnlineAccess.h"

using engine::Term;

void CreatingRoomPanel_Left::OnEnable() {
  UIEvents::RoomPanel::CancelRoomPressed().Subscribe(this, &CreatingRoomPanel_Left::OnCancelRoomPressed);
}

void CreatingRoomPanel_Left::OnDisable() {
  // Hiding the screen gives up the room, whichever way the player leaves.
  OnlineAccess::Retire(roomChannel);
  UIEvents::RoomPanel::CancelRoomPressed().Unsubscribe(this, &CreatingRoomPanel_Left::OnCancelRoomPressed);
}

void CreatingRoomPanel_Left::Config(const QXNetwork::Room& room) {
  std::shared_ptr<phoenix::Socket> socket = OnlineAccess::Socket();
  if (!socket) {
    NetworkError(Term("dialog_message_network_lost"));
    return;
  }
  // Config may run again while a room is open, so the earlier channel is retired before its
  // pointer is replaced.
  OnlineAccess::Retire(roomChannel);
  roomChannel = std::make_unique<RoomChannel>(socket, this, room);
  if (NameLabel) NameLabel->SetText(room.name.value_or(""));
  const std::string password = room.password.value_or("");
  if (PasswordLabel) PasswordLabel->SetText(password);
  if (PasswordRow) PasswordRow->SetActive(!password.empty());
  if (ColorSprite) {
    // A room without a colour counts as white; any value other than "white" gets the dark icon.
    const bool white = room.color.value_or("white") == "white";
    if (const ThemeManager* themes = ThemeManager::Current())
      ColorSprite->sprite = white ? themes->currentTheme().gameSideMenuLightIcon : themes->currentTheme().gameSideMenuDarkIcon;
    else
      ColorSprite->sprite = UIHelper::GetColorIcon(white ? "white" : "black").value_or("");
  }
  if (TimeSprite) TimeSprite->sprite = UIHelper::GetTimeLimitIcon(room.timeLimit).value_or("");
}

void CreatingRoomPanel_Left::NetworkError(std::string_view term) {
  OnlineAccess::Retire(roomChannel);
  OnlineAccess::NetworkError(term);
}

void CreatingRoomPanel_Left::OnCancelRoomPressed() {
  // Cancelling only asks the right-hand stack to go back; the channel is retired in OnDisable once
  // this screen is hidden.
  UIEvents::Panels::Back().Trigger(PanelControllerKey::MenuRight);
}

void CreatingRoomPanel_Left::OnJoin(QXChannel&, const QXNetwork::Json&) {}

void CreatingRoomPanel_Left::OnJoinError(QXChannel&, const ChannelError& error) {
  using Code = ChannelError::Code;
  // A room that already exists shares the backend message, and codes not named here get the
  // unknown-error text.
  switch (error.code) {
    case Code::BackendDomain:
    case Code::Room_AlreadyExists:
      NetworkError(Term("channel_error_backend_domain"));
      break;
    case Code::Timeout:
      NetworkError(Term("channel_error_timeout"));
      break;
    default:
      NetworkError(Term("generic_message_unknown_error"));
      break;
  }
}

void CreatingRoomPanel_Left::OnError(QXChannel&) { NetworkError(Term("dialog_message_network_lost")); }
void CreatingRoomPanel_Left::OnClose(QXChannel&) { NetworkError(Term("dialog_message_network_lost")); }

void CreatingRoomPanel_Left::OnMatchReady(const QXNetwork::Game& game) { OnlineAccess::StartGame(game, eGameType_Online); }
