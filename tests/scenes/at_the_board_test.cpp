// What the board shows and takes beyond the moves, in the real game scene: the last-move
// mark (after the bot's reply and after an undo), the compulsory-capture marks and line, a
// capture path taken by its final square, saved games continued exactly, Continue only
// with a saved game, and the review screen refusing a malformed record.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "app/events/UIEvents.h"
#include "board/BoardMarks.h"
#include "board/PieceSpriteAnimation.h"
#include "board/PiecesController.h"
#include "board/ReviewBoard.h"
#include "board/TileSprite.h"
#include "board/TileSpritePool.h"
#include "engine/ui/Build.h"
#include "engine/ui/Label.h"
#include "game/GameData.h"
#include "game/HumanPlayer.h"
#include "game/LocalGameView.h"
#include "rules/Notation.h"
#include "scenes/MenuScene.h"
#include "ui/menu/MenuPanels.h"
#include "ui/menu/SingleplayerPanel.h"

namespace {

using Last = TileSprite::LastMove;

uint64_t Bit(Block b) { return uint64_t{1} << b.index(); }

class AtTheBoardTest : public GameSceneTest {
 protected:
  LocalGameView& View() { return dynamic_cast<LocalGameView&>(*app->game->gameView); }

  // The human's turn is open and everything before it has been shown.
  bool HumanToMove() {
    GameManager* game = app->game.get();
    if (!game || !game->gameView) return false;
    auto* human = dynamic_cast<HumanPlayer*>(game->players.current);
    return human && human->subscribed() && game->eventQueue.empty() && !game->environment.isAnyTweening() &&
           View().gameState.status() == eGameStatus_Running;
  }

  // The human plays the first legal move; true once the bot's reply has been shown.
  bool PlayAndAwaitReply() {
    if (!StepUntil([&] { return HumanToMove(); })) return false;
    const std::size_t before = View().undoStack.size();
    UIEvents::Game::TileGeneratedMove().Trigger(View().gameState.AvailableMoveList().front());
    return StepUntil([&] { return View().undoStack.size() == before + 2 && HumanToMove(); });
  }

  TileSprite::Marks MarksOn(Block square) const {
    return engine->FindObjectOfType<TileSpritePool>()->Get(square)->marks();
  }

  // Every square's last-move mark is the one `move` gives it.
  void ExpectLastMove(const Move& move) {
    std::vector<Last> expected(64, Last::None);
    expected[static_cast<std::size_t>(move.start.index())] = Last::Square;
    for (const Step& s : move.steps) expected[static_cast<std::size_t>(s.destination.index())] = Last::Square;
    for (Block b : Notation::Captured(move)) expected[static_cast<std::size_t>(b.index())] = Last::Captured;
    for (int i = 0; i < 64; ++i)
      EXPECT_EQ(MarksOn(Block(i)).last, expected[static_cast<std::size_t>(i)])
          << Notation::Square(Block(i)) << " after " << Notation::Algebraic(move);
  }

  // A two-player game from a position with White to move.
  GameManager& StartAt(uint64_t white, uint64_t black) {
    ZKGameState record{};
    record.board = ZKBoard{white, black, 0};
    record.mode = ZKGameMode{eGameType_Local, eColor_White, 0};
    record.status = eGameStatus_Running;
    GameManager& game = StartGame(GameContext(record));
    EXPECT_TRUE(StepUntil([&] { return HumanToMove(); }));
    return game;
  }

  PieceSpriteAnimation* PieceOn(Block square) {
    return dynamic_cast<QXLogic::PiecesController&>(*app->game->piecesController).GetPiece(square);
  }
};

TEST_F(AtTheBoardTest, LastMoveMarkFollowsTheBotsReplyAndGoesBackWithAnUndo) {
  StartGame();
  ASSERT_TRUE(PlayAndAwaitReply());
  const Move firstReply = View().undoStack.back().move;
  ExpectLastMove(firstReply);
  ASSERT_TRUE(PlayAndAwaitReply());
  ExpectLastMove(View().undoStack.back().move);

  app->game->Undo();
  ASSERT_TRUE(StepUntil([&] { return View().undoStack.size() == 2 && HumanToMove(); }));
  ExpectLastMove(firstReply);
}

TEST_F(AtTheBoardTest, TouchingAPieceThatMayNotMoveMarksThePiecesThatMustCapture) {
  // c3 must take d4; g1 could step but may not.
  StartAt(Bit(Block(2, 2)) | Bit(Block(0, 6)), Bit(Block(3, 3)) | Bit(Block(7, 7)));
  auto* marks = engine->FindObjectOfType<BoardMarks>();
  ASSERT_NE(marks, nullptr);
  ASSERT_NE(marks->notice, nullptr);
  EXPECT_FALSE(marks->notice->activeInHierarchy());

  PieceOn(Block(0, 6))->OnPress();
  for (int i = 0; i < 64; ++i) EXPECT_EQ(MarksOn(Block(i)).mustCapture, Block(i) == Block(2, 2)) << i;
  EXPECT_TRUE(marks->notice->activeInHierarchy());
  auto* line = marks->notice->Find("CaptureNoticeLabel")->GetComponent<engine::ui::Label>();
  EXPECT_EQ(line->term, BoardMarks::CaptureTerm);

  // The line goes by itself; a move clears the marks at once.
  ASSERT_TRUE(StepUntil([&] { return !marks->notice->activeInHierarchy(); }, BoardMarks::NoticeSeconds + 30));
  EXPECT_FALSE(MarksOn(Block(2, 2)).mustCapture);
}

TEST_F(AtTheBoardTest, TappingTheFinalSquareOfACapturePathPlaysTheWholePath) {
  // c1 takes d2 and d4, ending on c5: the only path there.
  StartAt(Bit(Block(0, 2)), Bit(Block(1, 3)) | Bit(Block(3, 3)) | Bit(Block(7, 7)));
  PieceOn(Block(0, 2))->OnPress();
  engine->Step(1.0 / 60.0);
  engine->FindObjectOfType<TileSpritePool>()->Get(Block(4, 2))->OnPress();
  ASSERT_TRUE(StepUntil([&] { return View().undoStack.size() == 1; }));
  EXPECT_EQ(Notation::Algebraic(View().undoStack.front().move), "c1:e3:c5");
  ASSERT_TRUE(StepUntil([&] { return app->game->eventQueue.empty() && !app->game->environment.isAnyTweening(); }));
  ExpectLastMove(View().undoStack.front().move);
}

TEST_F(AtTheBoardTest, ContinueRestoresTheExactPositionAfterMovesAndUndos) {
  StartGame();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(PlayAndAwaitReply());
  app->game->Undo();
  ASSERT_TRUE(StepUntil([&] { return View().undoStack.size() == 4 && HumanToMove(); }));
  const std::string onBoard = GameState::Serialize(View().gameState.state());
  std::vector<Move> played;
  for (const UndoFrame& f : View().undoStack) played.push_back(f.move);

  // Leaving the game and pressing Continue.
  engine->LoadScene("MenuScene");
  ASSERT_TRUE(StepUntil([&] { return !app->game; }));
  engine::Object& holder = engine->CreateObject("Menu");
  auto& panel = holder.AddComponent<SingleplayerPanel>();
  BindSingleplayer(panel);
  ASSERT_TRUE(panel.hasSavedGame());
  const std::function<bool()> pressContinue = panel.continueSavedGame;
  ASSERT_TRUE(pressContinue());
  ASSERT_TRUE(StepUntil([&] { return app->game && HumanToMove(); }));
  EXPECT_EQ(GameState::Serialize(View().gameState.state()), onBoard);
  std::vector<Move> restored;
  for (const UndoFrame& f : View().undoStack) restored.push_back(f.move);
  EXPECT_EQ(restored, played);
  ExpectLastMove(played.back());
  // What was restored can be taken back as before.
  app->game->Undo();
  ASSERT_TRUE(StepUntil([&] { return View().undoStack.size() == 2 && HumanToMove(); }));
}

TEST_F(AtTheBoardTest, ContinueShowsOnlyWhileASavedGameExists) {
  engine::Object& root = engine::ui::MakeCanvas(*engine, "MenuCanvas").object();
  engine::Object& screen = MenuPanels::Singleplayer(BindSingleplayer)(root);
  engine::Object* load = screen.Find("LoadButton");
  ASSERT_NE(load, nullptr);
  engine->Step(1.0 / 60.0);
  EXPECT_FALSE(load->activeSelf()) << "a fresh data folder has nothing to continue";

  GameData::Save(GameState(ZKGameMode{eGameType_Single1, eColor_White, 0}));
  screen.SetActive(false);
  screen.SetActive(true);
  EXPECT_TRUE(load->activeSelf());
  GameData::DeleteSavedGame();
  screen.SetActive(false);
  screen.SetActive(true);
  EXPECT_FALSE(load->activeSelf());
}

TEST_F(AtTheBoardTest, TheReviewScreenRefusesAMalformedRecordNamingTheLine) {
  const std::filesystem::path file = dataDir / "bad.pdn";
  std::filesystem::create_directories(dataDir);
  std::ofstream(file) << "[Event \"x\"]\n\n1. 22-18 11-15 2. 22-17 *\n";
  SetReviewRequest({std::nullopt, file});
  engine->LoadScene("ReviewScene");
  ReviewBoard* review = nullptr;
  ASSERT_TRUE(StepUntil([&] { return (review = engine->FindObjectOfType<ReviewBoard>()) != nullptr; }));
  for (int i = 0; i < 5; ++i) engine->Step(1.0 / 60.0);
  EXPECT_EQ(review->record(), nullptr);
  ASSERT_NE(review->errorLabel, nullptr);
  EXPECT_TRUE(review->errorLabel->object().activeInHierarchy());
  EXPECT_NE(review->errorLabel->text.find("line 3"), std::string::npos) << review->errorLabel->text;
  // Stepping a screen without a game does nothing.
  review->Forward();
  review->Last();
  EXPECT_EQ(review->ply(), 0u);
}

}  // namespace
