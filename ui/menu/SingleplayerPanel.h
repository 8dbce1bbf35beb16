// The single-player screen: bot level, piece colour, two players on one device, and
// continuing a saved game. What starting a game means (saved games, the game scene) is
// bound by the menu scene, which sits above the game layer.
#pragma once

#include <functional>

#include "engine/Object.h"
#include "rules/zeplogic/zeplogic.h"
#include "ui/panels/PanelBehavior.h"

class SingleplayerPanel : public PanelBehavior {
 public:
  engine::Object* LoadButton = nullptr;
  eGameType gameType = eGameType_Single;
  eColor color = eColor_White;
  int difficulty = 0;

  // Bound by the scene.
  std::function<bool()> hasSavedGame;
  std::function<void()> processSavedGame;
  std::function<void(const ZKGameMode&)> startNewGame;
  // False when there was no saved game to continue.
  std::function<bool()> continueSavedGame;
  // The review screen with the stored games.
  std::function<void()> openPastGames;

  // The mode the current choices describe.
  ZKGameMode ChosenMode() const;
  void OnStartPressed();
  void OnLoadPreviousGamePressed();
  // Continue shows only while a saved game exists (asked each time the panel shows).
  void RefreshLoadButton();

 protected:
  void OnEnable() override;
  void Start() override { RefreshLoadButton(); }
  void OnDisable() override;

 private:
  void OnModeChanged(eGameType type) { gameType = type; }
  void OnDifficultyChanged(int level) { difficulty = level; }
  void OnColorChanged(eColor c) { color = c; }
};

class SelectGameMode : public engine::Component {
 public:
  eGameType GameType = eGameType_Single;
  engine::Object* SingleplayerContainer = nullptr;
  void OnClick();
};

class SelectDifficulty : public engine::Component {
 public:
  int Difficulty = 0;
  void OnClick();
};

class SelectPieceColor : public engine::Component {
 public:
  eColor Color = eColor_White;
  void OnClick();
};
