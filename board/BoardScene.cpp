/*
 * Assembles the objects of the board scene in a fixed order and hands back raw pointers to their
 * components, which the engine's objects own. Each later piece takes what an earlier one made:
 * tiles and pieces hang under the board's squares, the coordinates read the board, and the marks
 * draw on the tiles. Components that need their settings in Awake are added to a sleeping object,
 * filled in and then woken.
 */
#include "board/BoardScene.h"

#include "board/BoardCoordinates.h"
#include "board/BoardMarks.h"
#include "board/ForegroundCanvas.h"
#include "board/GameBoard.h"
#include "board/GameSceneCamera.h"
#include "board/SceneTweens.h"
#include "board/SpriteFactory.h"
#include "board/TileSpritePool.h"
#include "engine/Engine.h"
#include "engine/i18n/Localization.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Build.h"

namespace {

// Components that read their look in Awake get it before their object comes alive.
template <class T>
T& AddWithLook(engine::Object& o, const GameLook& look) {
  // The earlier flag is put back, not simply set to true, so an object that was already asleep
  // stays asleep.
  const bool was = o.activeSelf();
  o.SetActive(false);
  T& c = o.AddComponent<T>();
  c.look = look;
  o.SetActive(was);
  return c;
}

}  // namespace

BoardScene BoardScene::Build(engine::Engine& e, const GameLook& look) {
  BoardScene scene;
  scene.tweens = &e.CreateObject("SceneTweens").AddComponent<SceneTweens>();

  engine::Object& cameraObject = e.CreateObject("Main Camera");
  // White's side is -z; FlipGameBoard sends the camera over for a white local player.
  cameraObject.localPosition = {0.0f, 12.4f, -7.2f};
  // Added before GameSceneCamera, whose Awake takes the Camera it finds on its object and would
  // add one of its own otherwise.
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.fieldOfView = 40.0f;
  camera.clearColor = look.background;
  scene.camera = &cameraObject.AddComponent<GameSceneCamera>();
  camera.LookAt(cameraObject.localPosition, {0, 0, 0}, {0, 1, 0});

  engine::Object& boardObject = e.CreateObject("GameBoard");
  scene.board = &AddWithLook<GameBoard>(boardObject, look);
  // GameBoard creates this container in its Awake, so the board has to be awake before squares()
  // is dereferenced.
  engine::Object& squares = scene.board->squares();
  scene.tiles = &AddWithLook<TileSpritePool>(squares.CreateChild("TileSpritePool"), look);
  scene.sprites = &AddWithLook<SpriteFactory>(squares.CreateChild("SpriteFactory"), look);
  scene.sprites->tiles = scene.tiles;

  // Over the board, under the versus overlay: the coordinates and the compulsory-capture line.
  engine::ui::Canvas& overlay = engine::ui::MakeCanvas(e, "BoardCanvas", engine::Localization::Current());
  scene.overlay = &overlay;
  scene.coordinates = &overlay.object().AddComponent<BoardCoordinates>();
  scene.coordinates->board = scene.board;
  scene.coordinates->canvas = &overlay;
  scene.coordinates->Build(overlay.object(), look);
  engine::ui::Panel& notice = engine::ui::MakePanel(overlay.object(), "CaptureNotice", engine::ui::StyleColor::Surface);
  // 0.3463 is half of the board camera's viewport width of 0.6927, which centres the line over the
  // board's part of the screen and not over the whole of it.
  notice.Place({0.3463f, 0}, {0.5f, 0}, {0, 24}, {1180, 84});
  notice.cornerRadius = 20;
  notice.raycastTarget = false;
  engine::ui::Label& line =
      engine::ui::MakeLabel(notice.object(), "CaptureNoticeLabel", BoardMarks::CaptureTerm, true, 32);
  line.Stretch(24, 0, 24, 0);
  line.halign = engine::ui::HAlign::Center;
  line.weight = engine::ui::FontWeight::Bold;
  engine::Object& marksObject = e.CreateObject("BoardMarks");
  // Kept asleep until both pointers are set, so that Awake finds the tiles and the notice in
  // place.
  marksObject.SetActive(false);
  scene.marks = &marksObject.AddComponent<BoardMarks>();
  scene.marks->tiles = scene.tiles;
  scene.marks->notice = &notice.object();
  marksObject.SetActive(true);

  engine::ui::Canvas& canvas = engine::ui::MakeCanvas(e, "ForegroundCanvas", engine::Localization::Current());
  scene.versus = &ForegroundCanvas::Create(canvas, look);
  engine::ui::EventSystem::Ensure(e);

  // Without a current Graphics the scene is still built in full; just the light and the clear
  // colour are left out.
  if (engine::Graphics* graphics = engine::Graphics::Current()) {
    graphics->clearColor = look.background;
    graphics->light.direction = {-0.35f, -1.0f, 0.25f};
    graphics->light.ambient = 0.55f;
    graphics->light.diffuse = 0.5f;
  }
  return scene;
}
