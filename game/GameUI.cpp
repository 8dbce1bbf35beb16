/*
 * Looks up each scene part once, at construction; with a null `scene` each lookup yields null and
 * the pointers stay empty.
 */
#include "game/GameUI.h"

GameUI::GameUI(const engine::Engine* scene) : scene_(scene) {
  camera = Find<IGameSceneCamera>();
  fgCanvas = Find<IForegroundCanvas>();
  gameBoard = Find<IGameBoard>();
  gameEndedPanel = Find<IGameEndedPanel>();
  sprites = Find<ISpriteFactory>();
  tiles = Find<ITileSpritePool>();
  music = Find<IGameMusic>();
  dialogs = Find<IGameDialogs>();
  marks = Find<IBoardMarks>();
}
