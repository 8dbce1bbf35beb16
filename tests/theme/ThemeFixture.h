// An application on the null backend with an in-memory store, a canvas, and a theme
// manager reading the game's theme assets (or texts given by a test).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/AppManager.h"
#include "app/G.h"
#include "app/persistence/DataManager.h"
#include "engine/Engine.h"
#include "engine/NullBackend.h"
#include "engine/Preferences.h"
#include "engine/ui/Build.h"
#include "theme/ThemeManager.h"

namespace themetest {

struct ThemeTest : ::testing::Test {
  std::unique_ptr<engine::Preferences> prefs = engine::Preferences::InMemory();
  std::unique_ptr<engine::Engine> engine;
  engine::ui::Canvas* canvas = nullptr;
  std::map<std::string, std::string> overrides;  // resource -> JSON text
  std::unique_ptr<ThemeManager> themes;

  ThemeTest() {
    engine = std::make_unique<engine::Engine>(std::make_unique<engine::NullBackend>());
    AppManager::Environment environment;
    environment.preferences = prefs.get();
    AppManager::Prepare(environment);
    AppManager::Instance();
    canvas = &engine::ui::MakeCanvas(*engine, "Canvas");
    themes = std::make_unique<ThemeManager>(*G::App().data, [this](std::string_view resource) {
      auto it = overrides.find(std::string(resource));
      return it != overrides.end() ? std::optional<std::string>(it->second) : ThemeManager::LoadFromAssets(resource);
    });
  }
  ~ThemeTest() override {
    themes.reset();
    engine.reset();
    AppManager::Shutdown();
  }

  static constexpr double kFrame = 1.0 / 60.0;
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Step(kFrame);
  }
  void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }
  Settings StoredSettings() const { return G::App().data->settings(); }
};

}  // namespace themetest
