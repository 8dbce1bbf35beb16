/*
 * Awake may create the application object; Start and OnDestroy use only a published one, so
 * unloading never makes it.
 */
#include "app/GameSceneLoader.h"

#include "app/AppManager.h"

void GameSceneLoader::Awake() {
  if (AppManager* app = AppManager::Instance()) app->SceneDidLoad(*this);
}

void GameSceneLoader::Start() {
  if (AppManager* app = AppManager::Published()) app->SceneDidStart(*this);
}

void GameSceneLoader::OnDestroy() {
  if (AppManager* app = AppManager::Published()) app->SceneDidUnload(*this);
}
