/*
 * Runs the room list from its opening to the start of a game. OnEnable empties the list and joins
 * the lobby; OnJoin then asks for the rooms, OnRoomList adds them, and later lobby messages add or
 * remove single rows. A row click comes back as an event to Select, which marks the row and
 * announces the choice. Joining opens a second channel beside the lobby's, and both report to this
 * object, so handlers that must tell them apart compare addresses. Hiding the screen or a network
 * error retires both.
 */
#include "ui/online/RoomPanel.h"

#include "app/events/UIEvents.h"
#include "engine/i18n/Localization.h"
#include "ui/bindings/UIHelper.h"
#include "ui/online/OnlineAccess.h"

using engine::Term;

// --- row

void RoomRow::Config(const QXNetwork::Room& room) {
  // The whole room is kept because a click sends it on, and FindRow and Select match rows by its
  // id.
  roomMeta = room;
  if (NameLabel) NameLabel->SetText(room.name.value_or(""));
  UIHelper::ShowIcon(ColorSprite, UIHelper::GetColorIcon(room.color.value_or("white")));
  UIHelper::ShowIcon(RankSprite, UIHelper::GetRank(room.rating));
  UIHelper::ShowIcon(TimeSprite, UIHelper::GetTimeLimitIcon(room.timeLimit));
  // A password that is present but empty counts as none, the same test OnJoinRoomPressed uses.
  if (Padlock) Padlock->SetActive(room.password.has_value() && !room.password->empty());
  object().SetName("Room_" + room.id.value_or(""));
}

void RoomRow::SetSelected(bool selected) {
  if (Highlight) Highlight->object().SetActive(selected);
}

void RoomRow::OnClick() { UIEvents::RoomPanel::RoomSelected().Trigger(roomMeta); }

// --- list

void RoomPanel::Awake() {
  if (!grid) grid = object().Find("Scroll/Content");
}

int RoomPanel::RoomAmount() const {
  return grid ? static_cast<int>(grid->liveChildCount()) : 0;
}

RoomRow* RoomPanel::FindRow(const std::string& roomId) const {
  if (!grid) return nullptr;
  for (std::size_t i = 0; i < grid->childCount(); ++i) {
    engine::Object& o = grid->child(i);
    // Destroyed rows remain children until the frame ends; without this skip, a room listed again
    // in that time could resolve to its dying row.
    if (o.IsDestroyed()) continue;
    if (RoomRow* row = o.GetComponent<RoomRow>(); row && row->roomMeta.id == roomId) return row;
  }
  return nullptr;
}

void RoomPanel::OnEnable() {
  // OnDisable drops the selection without an event, so the empty one is announced here for
  // listeners still showing an earlier room.
  Select(std::nullopt);
  if (RoomsSpinner) RoomsSpinner->SetActive(true);
  ClearRows();
  UIEvents::RoomPanel::JoinRoomPressed().Subscribe(this, &RoomPanel::OnJoinRoomPressed);
  UIEvents::RoomPanel::RoomSelected().Subscribe(this, &RoomPanel::OnRoomSelected);
  std::shared_ptr<phoenix::Socket> socket = OnlineAccess::Socket();
  if (!socket) {
    NetworkError(Term("dialog_message_network_lost"));
    return;
  }
  lobbyChannel = std::make_unique<LobbyChannel>(socket, this);
}

void RoomPanel::OnDisable() {
  LeaveChannels();
  UIEvents::RoomPanel::JoinRoomPressed().Unsubscribe(this, &RoomPanel::OnJoinRoomPressed);
  UIEvents::RoomPanel::RoomSelected().Unsubscribe(this, &RoomPanel::OnRoomSelected);
  // The selection never outlives the screen's visibility.
  selectedRoom.reset();
}

void RoomPanel::LeaveChannels() {
  OnlineAccess::Retire(lobbyChannel);
  OnlineAccess::Retire(roomChannel);
}

void RoomPanel::NetworkError(std::string_view term) {
  LeaveChannels();
  OnlineAccess::NetworkError(term);
}

void RoomPanel::Select(std::optional<QXNetwork::Room> room) {
  selectedRoom = std::move(room);
  if (grid)
    for (std::size_t i = 0; i < grid->childCount(); ++i)
      if (RoomRow* row = grid->child(i).GetComponent<RoomRow>())
        row->SetSelected(selectedRoom && row->roomMeta.id == selectedRoom->id);
  // Raised after the marks are updated, and for an empty selection too, which is how listeners
  // learn to clear their details.
  UIEvents::RoomPanel::RoomSelectionChanged().Trigger(selectedRoom);
}

void RoomPanel::ClearRows() {
  if (!grid) return;
  for (std::size_t i = 0; i < grid->childCount(); ++i) {
    grid->child(i).SetActive(false);  // out of the layout now, gone at the end of the frame
    grid->child(i).Destroy();
  }
}

void RoomPanel::AddRow(const QXNetwork::Room& room) {
  if (!grid || !rowTemplate) return;
  RoomRow& row = rowTemplate(*grid);
  row.Config(room);
  // Select marks just the rows that exist when it runs, so a row added later for the selected id
  // takes its mark here.
  row.SetSelected(selectedRoom && selectedRoom->id == room.id);
}

void RoomPanel::RemoveRoom(const std::string& roomId) {
  // Done even if no row is found, so a room that is gone can't stay selected. A join already under
  // way in roomChannel is left alone.
  if (selectedRoom && selectedRoom->id == roomId) Select(std::nullopt);
  if (RoomRow* row = FindRow(roomId)) {
    row->object().SetActive(false);
    row->object().Destroy();
  }
}

void RoomPanel::OnJoin(QXChannel& channel, const QXNetwork::Json&) {
  // A successful room join arrives here as well. Listing again for it would show each room twice,
  // since OnRoomList appends without clearing.
  if (lobbyChannel && &channel == lobbyChannel.get()) lobbyChannel->ListRooms();
}

void RoomPanel::OnRoomList(const QXNetwork::RoomList& roomList) {
  if (RoomsSpinner) RoomsSpinner->SetActive(false);
  for (const QXNetwork::Room& room : roomList.rooms) AddRow(room);
}

void RoomPanel::OnRoomOpened(const QXNetwork::Room& room) { AddRow(room); }
void RoomPanel::OnRoomFilled(const std::string& roomId) { RemoveRoom(roomId); }
void RoomPanel::OnRoomClosed(const std::string& roomId) { RemoveRoom(roomId); }

void RoomPanel::OnRoomSelected(const QXNetwork::Room& room) { Select(room); }

void RoomPanel::OnJoinRoomPressed(const std::string& password) {
  if (!selectedRoom) return;
  std::shared_ptr<phoenix::Socket> socket = OnlineAccess::Socket();
  if (!socket) {
    NetworkError(Term("dialog_message_network_lost"));
    return;
  }
  // A protected room is listed without its password: the server compares the typed one.
  const bool protectedRoom = selectedRoom->password.has_value() && !selectedRoom->password->empty();
  // An earlier attempt is retired before its replacement is made, so one room channel at most is
  // held.
  OnlineAccess::Retire(roomChannel);
  // Text typed for an open room is dropped: "abc" is sent as no password. For a protected room an
  // untouched field still goes out as an empty string, leaving the refusal to the server.
  roomChannel = std::make_unique<RoomChannel>(socket, this, selectedRoom->id.value_or(""),
                                              protectedRoom ? std::optional<std::string>(password) : std::nullopt);
}

void RoomPanel::OnJoinError(QXChannel& channel, const ChannelError& error) {
  using Code = ChannelError::Code;
  const bool isRoom = roomChannel && &channel == roomChannel.get();
  // A refused room join gives up the room channel alone, so after a wrong password, a full room or
  // too few coins the lobby list stays live for another try. The cases below that call
  // NetworkError leave the lobby as well.
  if (isRoom) OnlineAccess::Retire(roomChannel);
  switch (error.code) {
    case Code::BackendDomain:
      NetworkError(Term("channel_error_backend_domain"));
      break;
    case Code::Timeout:
      NetworkError(Term("channel_error_timeout"));
      break;
    case Code::Room_InsufficientFunds:
      OnlineAccess::ShowInsufficientCoins();
      break;
    // A room that no longer exists is reported to the player with the same message as a full one.
    case Code::Room_NotFound:
    case Code::Room_Full:
      OnlineAccess::ShowError(Term("channel_error_room_full"));
      break;
    case Code::Room_AlreadyJoined:
      OnlineAccess::ShowError(Term("channel_error_room_already_joined"));
      break;
    case Code::Room_WrongPassword:
      UIEvents::RoomPanel::WrongPasswordEntered().Trigger();
      break;
    default:
      NetworkError(Term("generic_message_unknown_error"));
      break;
  }
}

// Losing either channel ends both, whichever one reported it.
void RoomPanel::OnError(QXChannel&) { NetworkError(Term("dialog_message_network_lost")); }
void RoomPanel::OnClose(QXChannel&) { NetworkError(Term("dialog_message_network_lost")); }

void RoomPanel::OnMatchReady(const QXNetwork::Game& game) { OnlineAccess::StartGame(game, eGameType_Online); }
