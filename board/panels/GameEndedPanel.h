// The result over the board when a game ends: the outcome, both players, and the rating
// and coin changes. It waits hidden in the game scene and is configured once per game.
#pragma once

#include <functional>
#include <string_view>

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "game/Presentation.h"

class GamePlayer;

class GameEndedPlayer : public engine::Component {
 public:
  engine::ui::Label* UsernameLabel = nullptr;
  engine::Object* WhitePieceSprite = nullptr;
  engine::Object* BlackPieceSprite = nullptr;

  // A missing player (a scene without that side) shows an empty card.
  void Config(const GamePlayer* player);
};

class GameEndedPanel : public engine::Component, public IGameEndedPanel {
 public:
  engine::Object* container = nullptr;  // hidden until TransitionIn
  engine::ui::Label* ResultLabel = nullptr;
  engine::ui::Image* ResultIcon = nullptr;  // trophy, flag, handshake: follows the result
  GameEndedPlayer* LocalPlayer = nullptr;
  GameEndedPlayer* OtherPlayer = nullptr;
  engine::Object* RewardWidget = nullptr;
  // First cell: the rating change; second: the coin change. Each cell's "Value" label.
  engine::ui::Grid* RewardGrid = nullptr;
  engine::Object* LineDecoration = nullptr;  // between the two cells
  engine::ui::Label* ReasonLabel = nullptr;  // why the game ended
  engine::Object* ResultButton = nullptr;    // brings the result back while the board is looked at
  engine::Object* ReviewButton = nullptr;    // shown when there is a review to open
  // Opens the review of the game that ended; set by the scene.
  std::function<void()> reviewAction;

  void SetReason(std::string_view term) override;
  // Hides the result so the final position shows at full size; ShowResult brings it back.
  void LookAtBoard();
  void ShowResult();

  // std::out_of_range for a status outside Won, Lost, Draw and Error.
  void Config(const QXNetwork::GameResult& result, const Players& players) override;
  // std::out_of_range for a value above Error.
  void Config(QXNetwork::SimpleGameResult result, const Players& players) override;
  // Shows the content and plays every tween below the panel forward.
  void TransitionIn() override;

 private:
  void ConfigPlayers(const Players& players);
  void UpdateRewards(int rating, int coins);
};

// Builds the panel over the board area of `canvasRoot` and returns its object.
engine::Object& BuildGameEndedPanel(engine::Object& canvasRoot);
