// An application on the null backend with a manual clock and an in-memory store, with
// the three scenes as the game builds them.
#pragma once

#include <memory>
#include <string>

#include "app/AppManager.h"
#include "app/GameSceneLoader.h"
#include "app/MenuSceneLoader.h"
#include "app/SplashSceneLoader.h"
#include "engine/Engine.h"
#include "engine/NullBackend.h"
#include "engine/Preferences.h"

namespace frametest {

struct App {
  std::unique_ptr<engine::Preferences> prefs = engine::Preferences::InMemory();
  engine::NullBackend* backend = nullptr;
  std::unique_ptr<engine::Engine> engine;

  App() {
    auto b = std::make_unique<engine::NullBackend>();
    backend = b.get();
    engine = std::make_unique<engine::Engine>(std::move(b));
    engine->RegisterScene("SplashScene", [](engine::Engine& e) {
      engine::Object& languages = e.CreateObject("LanguageSelectionParent");
      languages.SetActive(false);
      e.CreateObject("SplashSceneLoader").AddComponent<SplashSceneLoader>().LanguageSelectionParent = &languages;
    });
    engine->RegisterScene("MenuScene", [](engine::Engine& e) {
      e.CreateObject("MenuSceneLoader").AddComponent<MenuSceneLoader>();
    });
    engine->RegisterScene("GameScene", [](engine::Engine& e) {
      e.CreateObject("GameSceneLoader").AddComponent<GameSceneLoader>();
    });
    AppManager::Environment environment;
    environment.preferences = prefs.get();
    AppManager::Prepare(environment);
  }

  ~App() {
    engine.reset();
    AppManager::Shutdown();
  }

  static constexpr double kFrame = 1.0 / 60.0;
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Step(kFrame);
  }
  // Frames until `seconds` of game time have passed since the engine started.
  void Until(double seconds) {
    while (engine->time().gameTime + 1e-9 < seconds) engine->Step(kFrame);
  }
  engine::Object* Languages() const { return engine->Find("LanguageSelectionParent"); }
};

}  // namespace frametest
