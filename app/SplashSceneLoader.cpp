/*
 * Reads the stored language flag when the scene starts and acts on it after the wait. A chosen
 * language leads straight to the menu; otherwise the language container is shown, and
 * LanguageSelected carries on from there.
 */
#include "app/SplashSceneLoader.h"

#include "app/AppManager.h"
#include "app/persistence/DataManager.h"

void SplashSceneLoader::Awake() {
  if (AppManager* app = AppManager::Instance()) app->SceneDidLoad(*this);
}

void SplashSceneLoader::Start() {
  AppManager* app = AppManager::Instance();
  // With no application object the language counts as not chosen.
  bool chosen = app && app->data->settings().didSelectLanguage;
  // Owned by this loader: the wait ends with the scene.
  engine().Delay(
      kWaitSeconds,
      [this, chosen] {
        if (chosen)
          LanguageSelected();
        else if (LanguageSelectionParent)
          LanguageSelectionParent->SetActive(true);
      },
      this);
}

void SplashSceneLoader::LanguageSelected() {
  if (AppManager* app = AppManager::Instance()) app->TransitionToMenuScene();
}

void SplashSceneLoader::OnDestroy() {
  if (AppManager* app = AppManager::Published()) app->SceneDidUnload(*this);
}
