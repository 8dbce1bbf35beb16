// The room list: opens the room lobby channel while shown, keeps one row per open room,
// and takes the selected room when the player joins it. The typed password travels in
// the room's join and the server checks it; a refusal shows the wrong-password notice.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "net/lobby/LobbyChannel.h"
#include "net/lobby/RoomChannel.h"
#include "net/records/Room.h"
#include "ui/panels/PanelBehavior.h"

class RoomRow : public engine::Component {
 public:
  engine::ui::Label* NameLabel = nullptr;
  engine::ui::Image* ColorSprite = nullptr;
  engine::ui::Image* RankSprite = nullptr;
  engine::ui::Image* TimeSprite = nullptr;
  engine::Object* Padlock = nullptr;
  engine::ui::Panel* Highlight = nullptr;  // optional: the selection mark
  QXNetwork::Room roomMeta;

  void Config(const QXNetwork::Room& room);
  void SetSelected(bool selected);
  // Raises RoomSelected with the row's room.
  void OnClick();
};

class RoomPanel : public PanelBehavior, public LobbyChannel::Delegate, public RoomChannel::Delegate {
 public:
  engine::Object* RoomsSpinner = nullptr;
  // Builds one row under the given parent; set by the template.
  std::function<RoomRow&(engine::Object& parent)> rowTemplate;
  engine::Object* grid = nullptr;  // found among the children once at creation
  std::optional<QXNetwork::Room> selectedRoom;
  std::unique_ptr<LobbyChannel> lobbyChannel;
  std::unique_ptr<RoomChannel> roomChannel;

  // Rows listed now (rows being destroyed excluded).
  int RoomAmount() const;
  RoomRow* FindRow(const std::string& roomId) const;

  // QXChannel::Delegate (both channels)
  void OnJoin(QXChannel& channel, const QXNetwork::Json& response) override;
  void OnJoinError(QXChannel& channel, const ChannelError& error) override;
  void OnError(QXChannel& channel) override;
  void OnClose(QXChannel& channel) override;
  // LobbyChannel::Delegate
  void OnRoomList(const QXNetwork::RoomList& roomList) override;
  void OnRoomOpened(const QXNetwork::Room& room) override;
  void OnRoomFilled(const std::string& roomId) override;
  void OnRoomClosed(const std::string& roomId) override;
  // RoomChannel::Delegate
  void OnMatchReady(const QXNetwork::Game& game) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Select(std::optional<QXNetwork::Room> room);
  void AddRow(const QXNetwork::Room& room);
  void RemoveRoom(const std::string& roomId);
  void ClearRows();
  void OnRoomSelected(const QXNetwork::Room& room);
  void OnJoinRoomPressed(const std::string& password);
  void LeaveChannels();
  void NetworkError(std::string_view term);
};
