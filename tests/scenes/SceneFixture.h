// The game scene as the program builds it, on the null backend, with only what an offline
// game needs (no server, no adverts) and a data folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/AppManager.h"
#include "engine/Engine.h"
#include "engine/NullBackend.h"
#include "engine/Paths.h"
#include "engine/Preferences.h"
#include "game/GameContext.h"
#include "game/GameManager.h"
#include "net/user/UserManager.h"
#include "scenes/Composition.h"
#include "scenes/GameScene.h"
#include "scenes/ReviewScene.h"
#include "ui/panels/PanelController.h"

namespace {

class GameSceneTest : public ::testing::Test {
 protected:
  GameSceneTest() {
    dataDir = std::filesystem::path(::testing::TempDir()) /
              ("vesk-scene-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir);
    engine::Paths::SetDataDirectory(dataDir);
    engine = std::make_unique<engine::Engine>(std::make_unique<engine::NullBackend>());
    engine->RegisterScene("GameScene", BuildGameScene);
    engine->RegisterScene("ReviewScene", BuildReviewScene);
    engine->RegisterScene("MenuScene", [](engine::Engine&) {});
    AppManager::Environment environment = Compose(*prefs);
    // Only what an offline game needs: no server, no adverts.
    environment.constructUpperLayers = [](AppManager& app) {
      app.gameContext = MakeOwned<GameContext>(GameContext::Default());
      app.users = MakeOwned<UserManager>(*app.persistence, *app.data);
    };
    environment.launchUpperLayers = [](AppManager& app) { app.users->Setup(); };
    AppManager::Prepare(environment);
    app = AppManager::Instance();
  }

  ~GameSceneTest() override {
    engine.reset();
    AppManager::Shutdown();
    std::filesystem::remove_all(dataDir);
  }

  // Loads the scene with a level-0 game for White and waits for its manager.
  GameManager& StartGame() { return StartGame(GameContext(ZKGameMode{eGameType_Single0, eColor_White, 0})); }
  GameManager& StartGame(const GameContext& context) {
    app->TransitionToGameScene(context);
    for (int i = 0; i < 10 && !app->game; ++i) engine->Step(1.0 / 60.0);
    if (!app->game) throw std::runtime_error("the game scene made no game manager");
    return *app->game;
  }

  // Frames until `done`, bounded by the wall clock (the bot thinks on its own thread).
  bool StepUntil(const std::function<bool()>& done, double seconds = 60) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine->Step(1.0 / 60.0);
    }
    return true;
  }

  PanelController* Sidemenu() const {
    for (PanelController* c : engine->FindObjectsOfType<PanelController>(true))
      if (c->ID == PanelControllerKey::GameSidemenu) return c;
    return nullptr;
  }

  // The local side's move: the longest capture, else the first legal move.
  static Move Choose(const std::vector<Move>& moves) {
    const Move* best = &moves.front();
    auto captures = [](const Move& m) {
      int n = 0;
      for (const Step& s : m.steps) n += s.eats ? 1 : 0;
      return n;
    };
    for (const Move& m : moves)
      if (captures(m) > captures(*best)) best = &m;
    return *best;
  }

  std::filesystem::path dataDir;
  std::unique_ptr<engine::Preferences> prefs = engine::Preferences::InMemory();
  std::unique_ptr<engine::Engine> engine;
  AppManager* app = nullptr;
};

}  // namespace
