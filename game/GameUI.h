// The scene objects a game manager drives, found by type in the game scene when the
// manager is made. Any of them may be missing (a scene without that part); the manager
// then skips what it would have asked of it.
#pragma once

#include "engine/Engine.h"
#include "game/Presentation.h"

struct GameUI {
  IGameSceneCamera* camera = nullptr;
  IForegroundCanvas* fgCanvas = nullptr;
  IGameBoard* gameBoard = nullptr;
  IGameEndedPanel* gameEndedPanel = nullptr;
  ISpriteFactory* sprites = nullptr;
  ITileSpritePool* tiles = nullptr;
  IGameMusic* music = nullptr;
  IGameDialogs* dialogs = nullptr;
  IBoardMarks* marks = nullptr;

  GameUI() = default;
  // Every part looked up in `scene` (inactive objects too: panels start hidden).
  explicit GameUI(const engine::Engine* scene);

  // A scene component implementing T, looked up now (panels appear while the game runs).
  template <class T>
  T* Find() const {
    return scene_ ? scene_->FindObjectOfType<T>(true) : nullptr;
  }

 private:
  const engine::Engine* scene_ = nullptr;
};
