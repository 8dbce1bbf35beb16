// Live games: opens the spectator lobby channel while shown, keeps one row per game in
// progress, and enters the game scene as a spectator of the selected one.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "net/lobby/SpectatorLobbyChannel.h"
#include "net/records/Game.h"
#include "ui/panels/PanelBehavior.h"

class GameRow : public engine::Component {
 public:
  engine::ui::Label* NameLabel = nullptr;
  engine::ui::Image* RankSprite = nullptr;
  engine::ui::Image* TimeSprite = nullptr;
  engine::ui::Label* PlayersLabel = nullptr;  // optional: "white - black"
  engine::ui::Panel* Highlight = nullptr;     // optional: the selection mark
  QXNetwork::Game game;

  void Config(const QXNetwork::Game& game);
  void SetSelected(bool selected);
  // Raises GameSelected with the row's game.
  void OnClick();
};

class GamePanel : public PanelBehavior, public SpectatorLobbyChannel::Delegate {
 public:
  engine::Object* GamesSpinner = nullptr;
  std::function<GameRow&(engine::Object& parent)> rowTemplate;
  engine::Object* grid = nullptr;  // found among the children once at creation
  std::optional<QXNetwork::Game> selectedGame;
  std::unique_ptr<SpectatorLobbyChannel> lobbyChannel;

  int GameAmount() const;
  GameRow* FindRow(const std::string& gameId) const;

  void OnJoin(QXChannel& channel, const QXNetwork::Json& response) override;
  void OnJoinError(QXChannel& channel, const ChannelError& error) override;
  void OnError(QXChannel& channel) override;
  void OnClose(QXChannel& channel) override;
  void OnGameList(const QXNetwork::GameList& gameList) override;
  void OnGameAdded(const QXNetwork::Game& game) override;
  void OnGameRemoved(const std::string& gameId) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Select(std::optional<QXNetwork::Game> game);
  void AddRow(const QXNetwork::Game& game);
  void OnGameSelected(const QXNetwork::Game& game) { Select(game); }
  void OnJoinGamePressed();
  void NetworkError(std::string_view term);
  bool subscribed_ = false;
};

class GamePanelRight : public PanelBehavior {
 public:
  engine::ui::Button* JoinButton = nullptr;
  // Optional details of the selection.
  engine::Object* Details = nullptr;
  engine::Object* NoSelection = nullptr;
  engine::ui::Label* NameLabel = nullptr;
  engine::ui::Label* WhiteLabel = nullptr;
  engine::ui::Label* BlackLabel = nullptr;
  engine::ui::Image* RankSprite = nullptr;
  engine::ui::Image* TimeSprite = nullptr;

  void JoinPressed();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnGameSelectionChanged(const std::optional<QXNetwork::Game>& game);
};
