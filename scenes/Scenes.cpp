#include "scenes/Scenes.h"

#include "app/GameSceneLoader.h"
#include "app/MenuSceneLoader.h"
#include "app/SplashSceneLoader.h"
#include "engine/Engine.h"
#include "scenes/GameScene.h"

namespace {

void BuildSplash(engine::Engine& e) {
  // The language buttons come with the menu panels; their container exists from the start.
  engine::Object& languages = e.CreateObject("LanguageSelectionParent");
  languages.SetActive(false);
  auto& loader = e.CreateObject("SplashSceneLoader").AddComponent<SplashSceneLoader>();
  loader.LanguageSelectionParent = &languages;
}

void BuildMenu(engine::Engine& e) { e.CreateObject("MenuSceneLoader").AddComponent<MenuSceneLoader>(); }

void BuildGame(engine::Engine& e) { BuildGameScene(e); }

}  // namespace

void RegisterScenes(engine::Engine& engine) {
  engine.RegisterScene("SplashScene", BuildSplash);
  engine.RegisterScene("MenuScene", BuildMenu);
  engine.RegisterScene("GameScene", BuildGame);
}
