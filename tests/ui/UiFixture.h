// An application on the null backend with an in-memory store and a canvas, stepped frame
// by frame; screens that record whether their behaviour is enabled.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/AppManager.h"
#include "engine/Engine.h"
#include "engine/NullBackend.h"
#include "engine/Preferences.h"
#include "engine/ui/Build.h"
#include "ui/panels/PanelBehavior.h"

namespace uitest {

class Screen : public PanelBehavior {};

// A template whose root holds a Screen.
inline engine::Object& ScreenPrefab(engine::Object& parent) {
  engine::Object& o = parent.CreateChild("Content");
  o.AddComponent<engine::ui::Widget>().Stretch();
  o.AddComponent<Screen>();
  return o;
}

struct UiTest : ::testing::Test {
  std::unique_ptr<engine::Preferences> prefs = engine::Preferences::InMemory();
  std::unique_ptr<engine::Engine> engine;
  engine::ui::Canvas* canvas = nullptr;

  UiTest() {
    engine = std::make_unique<engine::Engine>(std::make_unique<engine::NullBackend>());
    AppManager::Environment environment;
    environment.preferences = prefs.get();
    AppManager::Prepare(environment);
    AppManager::Instance();
    canvas = &engine::ui::MakeCanvas(*engine, "Canvas");
  }
  ~UiTest() override {
    engine.reset();
    AppManager::Shutdown();
  }

  static constexpr double kFrame = 1.0 / 60.0;
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Step(kFrame);
  }
  void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }
};

}  // namespace uitest
