// The game scene as the program builds it, on the null backend: a whole single-player
// game against the weakest bot, the local side playing legal moves as the board hands
// them over, until the result comes up.
#include <gtest/gtest.h>

#include "SceneFixture.h"

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/AppManager.h"
#include "app/events/UIEvents.h"
#include "board/ReviewBoard.h"
#include "board/SceneTweens.h"
#include "board/panels/GameEndedPanel.h"
#include "board/panels/GameSidepanel.h"
#include "board/panels/RematchPanel.h"
#include "engine/Engine.h"
#include "engine/NullBackend.h"
#include "engine/Preferences.h"
#include "engine/script/ScriptRunner.h"
#include "game/GameContext.h"
#include "game/GameManager.h"
#include "game/GameRecords.h"
#include "game/LocalGameView.h"
#include "game/Presentation.h"
#include "net/user/UserManager.h"
#include "scenes/Composition.h"
#include "scenes/GameScene.h"
#include "scenes/GameSceneParts.h"
#include "ui/dialogs/SmartDialog.h"
#include "ui/panels/PanelController.h"

namespace {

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

  // The end says why, and the game was written to the data folder's games as PDN that
  // reads back to the same final position.
  ASSERT_NE(ended->ReasonLabel, nullptr);
  EXPECT_TRUE(ended->ReasonLabel->object().activeInHierarchy());
  EXPECT_EQ(ended->ReasonLabel->term.rfind("game_end_reason_", 0), 0u) << ended->ReasonLabel->term;
  auto* view = dynamic_cast<LocalGameView*>(app->game->gameView.get());
  ASSERT_NE(view, nullptr);
  const std::string final = GameState::Serialize(view->gameState.state());
  const std::vector<std::filesystem::path> stored = GameRecords::List();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored.front().parent_path(), dataDir / "games");
  const GameRecord back = Pdn::Read(*GameRecords::ReadText(stored.front()), view->gameState.mode());
  EXPECT_EQ(GameState::Serialize(back.Final().state()), final);
  EXPECT_EQ(back.moves.size(), view->undoStack.size());
  EXPECT_EQ(back.Tag("GameType"), "26");
  EXPECT_EQ(back.Tag("Hints"), "0");
  EXPECT_EQ(back.result, Pdn::ResultOf(view->gameState));

  // The final position at full size, then the review, which steps to the same end.
  ended->LookAtBoard();
  EXPECT_FALSE(ended->container->activeSelf());
  EXPECT_TRUE(ended->ResultButton->activeSelf());
  ended->ShowResult();
  ASSERT_TRUE(ended->ReviewButton->activeSelf());
  ASSERT_TRUE(ended->reviewAction);
  ended->reviewAction();
  ReviewBoard* review = nullptr;
  ASSERT_TRUE(StepUntil([&] { return (review = engine->FindObjectOfType<ReviewBoard>()) != nullptr; }));
  ASSERT_NE(review->record(), nullptr);
  EXPECT_EQ(review->ply(), 0u);
  // A step pressed while the board still comes in is taken once it is in.
  review->Forward();
  ASSERT_TRUE(StepUntil([&] { return review->ply() == 1u; }));
  ASSERT_TRUE(StepUntil([] { return !SceneTweens::IsAnyTweening(); }));
  review->Back();
  EXPECT_EQ(review->ply(), 0u);
  review->Last();
  EXPECT_EQ(review->ply(), back.moves.size());
  EXPECT_EQ(GameState::Serialize(review->shown()->state()), final);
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
