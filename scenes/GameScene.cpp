/*
 * Builds the game scene: the board in the current theme's look, then the canvas with its panels,
 * then the loader object. The look starts from a built-in base and is overwritten with the theme's
 * colours and shapes. The panels reach the game manager through the published AppManager, looked
 * up at the time of use.
 */
#include "scenes/GameScene.h"

#include <memory>
#include <stdexcept>

#include "app/AppManager.h"
#include "app/GameSceneLoader.h"
#include "board/BoardScene.h"
#include "engine/ui/Canvas.h"
#include "board/ForegroundCanvas.h"
#include "board/panels/RunningGame.h"
#include "engine/Engine.h"
#include "game/GameManager.h"
#include "scenes/GameSceneParts.h"
#include "scenes/ScriptAutoplay.h"
#include "theme/ThemeCanvasStyle.h"
#include "theme/ThemeManager.h"
#include "ui/bindings/UIHelper.h"

GameLook LookFromTheme(const Theme& theme) {
  // The id picks the base: "classic" starts from Classic(), any other id from Modern(). Fields not
  // assigned below keep the base's values, so a new GameLook field needs a line here to follow the
  // theme.
  GameLook look = theme.id == "classic" ? GameLook::Classic() : GameLook::Modern();
  look.id = theme.id;
  const BoardLook& b = theme.gameBoardPrefab;
  look.darkSquare = b.darkSquare.ToColor();
  look.lightSquare = b.lightSquare.ToColor();
  look.frame = b.frame.ToColor();
  look.frameEdge = b.frameEdge.ToColor();
  look.bevel = b.bevel;
  look.next = b.next.ToColor();
  look.path = b.path.ToColor();
  look.pivot = b.pivot.ToColor();
  look.rollback = b.rollback.ToColor();
  const PieceLook& p = theme.gamePiecePrefab;
  look.pieceShape = p.shape == PieceLook::Shape::Disc ? GameLook::PieceShape::Disc : GameLook::PieceShape::RoundedCube;
  look.white = p.white.ToColor();
  look.black = p.black.ToColor();
  look.whiteInset = p.whiteInset.ToColor();
  look.blackInset = p.blackInset.ToColor();
  look.crown = p.crown.ToColor();
  look.primaryLight = theme.primaryLightColor.ToColor();
  look.primaryDark = theme.primaryDarkColor.ToColor();
  look.background = theme.mainBackgroundColor.ToColor();
  return look;
}

GameLook CurrentGameLook() {
  if (ThemeManager* themes = ThemeManager::Current()) {
    try {
      // A std::logic_error from currentTheme() is taken to mean that there is no theme yet and
      // falls through to the modern look; other exceptions pass on to the caller.
      return LookFromTheme(themes->currentTheme());
    } catch (const std::logic_error&) {
      // Themes not set up yet (tools and tests that build the scene alone).
    }
  }
  return GameLook::Modern();
}

void BuildGameScene(engine::Engine& e) {
  BoardScene board = BoardScene::Build(e, CurrentGameLook());
  board.overlay->object().AddComponent<ThemeCanvasStyle>();
  // A rating without a rank gives an empty string.
  board.versus->rankIcon = [](int rating) { return UIHelper::GetRank(rating).value_or(""); };
  // The panels act on the manager running at the time of a press, never a gone one.
  BuildGameCanvas(e, std::make_unique<RunningGameManager>([]() -> GameManager* {
                    AppManager* app = AppManager::Published();
                    return app ? app->game.get() : nullptr;
                  }));
  e.CreateObject("ScriptAutoplay").AddComponent<ScriptAutoplay>();
  // Last: its Awake makes the game manager, which finds the parts above by type.
  e.CreateObject("GameSceneLoader").AddComponent<GameSceneLoader>();
}
