// Waiting in an opened room: the room channel is open (carrying the whole room) while the
// screen is shown; a ready match enters the game scene.
#pragma once

#include <memory>
#include <string_view>

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "net/lobby/RoomChannel.h"
#include "net/records/Room.h"
#include "ui/panels/PanelBehavior.h"

class CreatingRoomPanel_Left : public PanelBehavior, public RoomChannel::Delegate {
 public:
  engine::ui::Label* NameLabel = nullptr;
  engine::ui::Label* PasswordLabel = nullptr;
  engine::Object* PasswordRow = nullptr;  // optional: hidden for a room without a password
  engine::ui::Image* ColorSprite = nullptr;
  engine::ui::Image* TimeSprite = nullptr;
  std::unique_ptr<RoomChannel> roomChannel;

  void Config(const QXNetwork::Room& room);

  void OnJoin(QXChannel& channel, const QXNetwork::Json& response) override;
  void OnJoinError(QXChannel& channel, const ChannelError& error) override;
  void OnError(QXChannel& channel) override;
  void OnClose(QXChannel& channel) override;
  void OnMatchReady(const QXNetwork::Game& game) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnCancelRoomPressed();
  void NetworkError(std::string_view term);
};
