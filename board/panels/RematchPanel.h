// The side menu after a game: ask for a rematch, see whether the opponent asks too, or
// leave. A watched game offers only leaving.
#pragma once

#include "board/panels/RunningGame.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/Presentation.h"
#include "ui/panels/PanelBehavior.h"

class RematchPanel : public PanelBehavior, public IRematchPanel {
 public:
  engine::ui::Button* RequestRematchButton = nullptr;
  engine::Object* RematchBadge = nullptr;  // the opponent asks for a rematch
  engine::ui::Label* rematchStatusLabel = nullptr;
  engine::ui::Label* rematchCostLabel = nullptr;
  engine::Object* costRow = nullptr;  // the cost and its coin, hidden for watched games
  engine::Object* card = nullptr;     // title, status and cost: a watcher has nothing to ask

  IRunningGame* game = nullptr;

  void Config(const GameContext& context, const QXNetwork::GameResult& result) override;
  void Config(const GameContext& context, QXNetwork::SimpleGameResult result) override;

  void OnRematchPressed();
  void OnExitPressed();

 protected:
  // The opponent's answers count only while the panel is shown.
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnRematchRequested();
  void OnRematchFailed();
};

engine::Object& BuildRematchPanel(engine::Object& parent, IRunningGame* game);
