/*
 * Gives each scene name its build function, so that scenes can later be loaded by name; main calls
 * RegisterScenes before it loads the first one.
 */
#include "scenes/Scenes.h"

#include "app/GameSceneLoader.h"
#include "app/MenuSceneLoader.h"
#include "app/SplashSceneLoader.h"
#include "engine/Engine.h"
#include "scenes/GameScene.h"
#include "scenes/MenuScene.h"
#include "scenes/ReviewScene.h"

namespace {

void BuildSplash(engine::Engine& e) {
  auto& loader = e.CreateObject("SplashSceneLoader").AddComponent<SplashSceneLoader>();
  // Needs the loader made just above, which it takes as an argument.
  BuildSplashLanguages(e, loader);
}

void BuildMenu(engine::Engine& e) { BuildMenuScene(e); }

void BuildGame(engine::Engine& e) { BuildGameScene(e); }

}  // namespace

void RegisterScenes(engine::Engine& engine) {
  engine.RegisterScene("SplashScene", BuildSplash);
  engine.RegisterScene("MenuScene", BuildMenu);
  engine.RegisterScene("GameScene", BuildGame);
  engine.RegisterScene("ReviewScene", BuildReviewScene);
}
