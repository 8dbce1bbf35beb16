// The game scene's small parts beside the board: the side menu and end panel on the game
// canvas, the turn clock behind the side panel, and the scene's dialogs and music, which
// the game manager finds by type.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "board/panels/TurnTimer.h"
#include "engine/Object.h"
#include "game/Presentation.h"

namespace engine {
class Engine;
}
namespace Tundrel {
class Timer;
}
class IRunningGame;
class PanelController;

// The side panel's clock, shown by the toolkit's countdown.
class TurnTimerAdapter : public engine::Component, public ITurnTimer {
 public:
  Tundrel::Timer* countdown = nullptr;
  void StartTimer(double seconds, std::function<void()> action, int totalDuration) override;
};

class GameSceneDialogs : public engine::Component, public IGameDialogs {
 public:
  void ShowError(const std::string& message, std::function<void()> callback) override;
  void ShowInsufficientCoins() override;
};

class GameSceneMusic : public engine::Component, public IGameMusic {
 public:
  void PlayGameEndedMusic(QXNetwork::GameResult::Status status) override;
};

// The side panel's template with its clock and rank icons in place.
engine::Object& BuildSceneSidepanel(engine::Object& parent, IRunningGame* game);

// The canvas over the board: the GameSidemenu controller with the game's side panels, the
// end panel, the dialog layer, and the dialogs and music parts. The canvas keeps `game`,
// which the panel buttons act on.
void BuildGameCanvas(engine::Engine& engine, std::unique_ptr<IRunningGame> game);
