// The game scene as the program builds it, on the null backend: a whole single-player
// game against the weakest bot, the local side playing legal moves as the board hands
// them over, until the result comes up.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/AppManager.h"
#include "app/events/UIEvents.h"
#include "board/panels/GameEndedPanel.h"
#include "board/panels/GameSidepanel.h"
#include "board/panels/RematchPanel.h"
#include "engine/Engine.h"
#include "engine/NullBackend.h"
#include "engine/Preferences.h"
#include "engine/script/ScriptRunner.h"
#include "game/GameContext.h"
#include "game/GameManager.h"
#include "game/LocalGameView.h"
#include "game/Presentation.h"
#include "net/user/UserManager.h"
#include "scenes/Composition.h"
#include "scenes/GameScene.h"
#include "scenes/GameSceneParts.h"
#include "ui/dialogs/SmartDialog.h"
#include "ui/panels/PanelController.h"

namespace {

class GameSceneTest : public ::testing::Test {
 protected:
  GameSceneTest() {
    engine = std::make_unique<engine::Engine>(std::make_unique<engine::NullBackend>());
    engine->RegisterScene("GameScene", BuildGameScene);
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
  }

  // Loads the scene with a level-0 game for White and waits for its manager.
  GameManager& StartGame() {
    app->TransitionToGameScene(GameContext(ZKGameMode{eGameType_Single0, eColor_White, 0}));
    for (int i = 0; i < 10 && !app->game; ++i) engine->Step(1.0 / 60.0);
    if (!app->game) throw std::runtime_error("the game scene made no game manager");
    return *app->game;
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

  std::unique_ptr<engine::Preferences> prefs = engine::Preferences::InMemory();
  std::unique_ptr<engine::Engine> engine;
  AppManager* app = nullptr;
};

TEST_F(GameSceneTest, SceneHoldsEveryPartTheGameLooksFor) {
  const GameUI& ui = StartGame().ui;
  EXPECT_NE(ui.camera, nullptr);
  EXPECT_NE(ui.fgCanvas, nullptr);
  EXPECT_NE(ui.gameBoard, nullptr);
  EXPECT_NE(ui.gameEndedPanel, nullptr);
  EXPECT_NE(ui.sprites, nullptr);
  EXPECT_NE(ui.tiles, nullptr);
  EXPECT_NE(dynamic_cast<GameSceneMusic*>(ui.music), nullptr);
  EXPECT_NE(dynamic_cast<GameSceneDialogs*>(ui.dialogs), nullptr);
  ASSERT_NE(Sidemenu(), nullptr);
}

TEST_F(GameSceneTest, WholeGameAgainstLevelZeroEndsOnTheResult) {
  StartGame();
  auto* ended = engine->FindObjectOfType<GameEndedPanel>(true);
  ASSERT_NE(ended, nullptr);
  ASSERT_NE(ended->container, nullptr);
  EXPECT_FALSE(ended->container->activeInHierarchy());

  bool sidepanelShown = false;
  bool clockInPlace = false;
  std::size_t answeredPly = static_cast<std::size_t>(-1);
  int plies = 0;
  for (int frame = 0; frame < 200000 && !ended->container->activeInHierarchy(); ++frame) {
    engine->Step(1.0 / 60.0);
    GameManager* game = app->game.get();
    ASSERT_NE(game, nullptr);
    if (auto* panel = engine->FindObjectOfType<GameSidepanel>(false)) {
      sidepanelShown = true;
      clockInPlace = clockInPlace || panel->timer != nullptr;
    }
    auto* view = dynamic_cast<LocalGameView*>(game->gameView.get());
    ASSERT_NE(view, nullptr);
    const GameState& state = view->gameState;
    if (state.status() != eGameStatus_Running || state.turn() != eColor_White) continue;
    if (game->players.current == nullptr || game->players.current->color != eColor_White) continue;
    if (!game->eventQueue.empty() || game->environment.isAnyTweening()) continue;
    const std::size_t ply = view->undoStack.size();
    if (ply == answeredPly) continue;
    answeredPly = ply;
    ++plies;
    // What the tiles announce once a walk reaches the end of a path.
    UIEvents::Game::TileGeneratedMove().Trigger(Choose(state.AvailableMoveList()));
  }
  EXPECT_TRUE(ended->container->activeInHierarchy());
  EXPECT_GT(plies, 0);
  EXPECT_TRUE(sidepanelShown);
  EXPECT_TRUE(clockInPlace);
  // The side menu has moved on to the rematch panel.
  PanelController* menu = Sidemenu();
  ASSERT_NE(menu, nullptr);
  for (int i = 0; i < 120; ++i) engine->Step(1.0 / 60.0);
  EXPECT_EQ(menu->topKey(), PanelKey::Panel_Rematch);
  EXPECT_NE(engine->FindObjectOfType<RematchPanel>(false), nullptr);
}

TEST_F(GameSceneTest, ErrorDialogShowsTheMessageAndRunsItsActionOnce) {
  IGameDialogs* dialogs = StartGame().ui.dialogs;
  ASSERT_NE(dialogs, nullptr);
  int ran = 0;
  dialogs->ShowError("Game not found", [&ran] { ++ran; });
  for (int i = 0; i < 30; ++i) engine->Step(1.0 / 60.0);
  auto* dialog = engine->FindObjectOfType<SmartDialog>(false);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->meta.description.has_value());
  EXPECT_EQ(*dialog->meta.description, "Game not found");
  ASSERT_FALSE(dialog->meta.buttons.empty());
  dialog->OnButtonClick0();
  for (int i = 0; i < 60; ++i) engine->Step(1.0 / 60.0);
  EXPECT_EQ(ran, 1);
}

TEST_F(GameSceneTest, InsufficientCoinsWithoutAdvertsGreysTheVideoButton) {
  IGameDialogs* dialogs = StartGame().ui.dialogs;
  ASSERT_NE(dialogs, nullptr);
  dialogs->ShowInsufficientCoins();
  for (int i = 0; i < 30; ++i) engine->Step(1.0 / 60.0);
  auto* dialog = engine->FindObjectOfType<SmartDialog>(false);
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(dialog->meta.buttons.size(), 2u);
  const DialogMeta::Button& video = dialog->meta.buttons[1];
  EXPECT_TRUE(video.disabled);
  EXPECT_EQ(video.analyticsEvent, AnalyticsBinding::Events::MoreCoinsVideoAd);
  // Pressed anyway, with no advert manager it does nothing.
  ASSERT_TRUE(video.callback);
  video.callback();
}

}  // namespace

// The same game driven the way a player drives it: touches on the board's squares, routed
// through input, the tiles and the path walk.
TEST_F(GameSceneTest, ScriptPlaysAWholeGameByTouchingSquares) {
  StartGame();
  auto& runner = engine->CreateObject("Script").AddComponent<engine::ScriptRunner>();
  runner.quitWhenDone = false;
  std::ostringstream errors;
  runner.err = &errors;
  ASSERT_TRUE(runner.Load("playout 3000\n"));
  for (int frame = 0; frame < 200000 && !runner.finished(); ++frame) engine->Step(1.0 / 60.0);
  EXPECT_TRUE(runner.finished());
  EXPECT_EQ(runner.exitCode(), 0) << errors.str();
  auto* ended = engine->FindObjectOfType<GameEndedPanel>(true);
  ASSERT_NE(ended, nullptr);
  EXPECT_TRUE(ended->container->activeInHierarchy());
  auto* view = dynamic_cast<LocalGameView*>(app->game->gameView.get());
  ASSERT_NE(view, nullptr);
  EXPECT_NE(view->gameState.status(), eGameStatus_Running);
}

namespace {

// A few moves and no more: the playout ends once the human's second move has been played
// and shown, the game still running.
TEST_F(GameSceneTest, ScriptPlaysAGivenNumberOfMovesAndStops) {
  GameManager& game = StartGame();
  auto& runner = engine->CreateObject("Script").AddComponent<engine::ScriptRunner>();
  runner.quitWhenDone = false;
  std::ostringstream errors;
  runner.err = &errors;
  ASSERT_TRUE(runner.Load("playout 300 moves 2\n"));
  for (int frame = 0; frame < 100000 && !runner.finished(); ++frame) engine->Step(1.0 / 60.0);
  ASSERT_TRUE(runner.finished());
  EXPECT_EQ(runner.exitCode(), 0) << errors.str();
  auto* view = dynamic_cast<LocalGameView*>(game.gameView.get());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->gameState.status(), eGameStatus_Running);
  // White's two moves and Black's reply between them; Black may have answered the second.
  const int32_t plies = view->gameState.state().turn;
  EXPECT_TRUE(plies == 3 || plies == 4) << plies;
  // Stopped once its move was shown: the turn had passed to the bot.
  if (plies == 3) {
    EXPECT_EQ(game.players.current, game.players.black);
  }
}

}  // namespace
