/*
 * Pause and quit arrive through engine signals connected in Awake, while the frame update is a
 * component override. OnDestroy returns both tokens, so neither lambda stays connected after this
 * object goes.
 */
#include "app/EngineCallbacksManager.h"

#include "app/AppManager.h"

void EngineCallbacksManager::Awake() {
  pauseToken_ = engine().onApplicationPause.Connect([](bool paused) {
    if (AppManager* app = AppManager::Instance()) app->OnApplicationPause(paused);
  });
  quitToken_ = engine().onApplicationQuit.Connect([] {
    if (AppManager* app = AppManager::Instance()) app->OnApplicationQuit();
  });
}

void EngineCallbacksManager::Update() {
  if (AppManager* app = AppManager::Instance()) app->Update();
}

void EngineCallbacksManager::OnDestroy() {
  engine().onApplicationPause.Disconnect(pauseToken_);
  engine().onApplicationQuit.Disconnect(quitToken_);
}
