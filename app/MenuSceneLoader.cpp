/*
 * Reports the menu scene's load, start and unload to the application object, which only the load
 * step may create.
 */
#include "app/MenuSceneLoader.h"

#include "app/AppManager.h"

void MenuSceneLoader::Awake() {
  if (AppManager* app = AppManager::Instance()) app->SceneDidLoad(*this);
}

void MenuSceneLoader::Start() {
  if (AppManager* app = AppManager::Published()) app->SceneDidStart(*this);
}

void MenuSceneLoader::OnDestroy() {
  if (AppManager* app = AppManager::Published()) app->SceneDidUnload(*this);
}
