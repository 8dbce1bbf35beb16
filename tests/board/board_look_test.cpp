// The board as the player sees it, rendered off-screen in both looks: the start position,
// a capture half-walked with its tiles, and the versus overlay. The pictures are written
// to the build tree (screenshots/) and checked at a few telling pixels.
#include <filesystem>
#include <string>

#include "BoardFixture.h"
#include "board/ForegroundCanvas.h"
#include "board/GameBoard.h"
#include "board/GameSceneCamera.h"
#include "board/TileSprite.h"
#include "board/TilesController.h"
#include "engine/render/Graphics.h"
#include "game/GameContext.h"
#include "game/Players.h"
#include "net/user/User.h"

using boardtest::Placed;

namespace {

std::array<ZKPiece, 64> StartPosition() {
  std::array<ZKPiece, 64> board{};
  for (int i = 0; i < 64; ++i) {
    const int row = i / 8, col = i % 8;
    ZKPiece p{eColor_Unknown, ePieceType_Null};
    if ((row + col) % 2 == 0 && row <= 2) p = {eColor_White, ePieceType_Reg};
    if ((row + col) % 2 == 0 && row >= 5) p = {eColor_Black, ePieceType_Reg};
    board[static_cast<std::size_t>(i)] = p;
  }
  return board;
}

int Brightness(engine::Color c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; }

class LookTest : public ::testing::TestWithParam<const char*> {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override {
    look = std::string(GetParam()) == "classic" ? GameLook::Classic() : GameLook::Modern();
    engine = std::make_unique<engine::Engine>(std::make_unique<engine::NullBackend>(glm::ivec2{1920, 1080}),
                                              std::make_unique<engine::ManualClock>());
    graphics = std::make_unique<engine::Graphics>(*engine);
    scene = BoardScene::Build(*engine, look);
    scene.camera->FlipGameBoard(scene.board, true);  // before the board's Start, as in a game
    engine->Step(kFrame);
    scene.board->PerformGameStartedAnimation(0.0);
    pieces = std::make_unique<QXLogic::PiecesController>(*scene.sprites, scene.tiles);
    dir = std::filesystem::path(VESK_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    pieces.reset();
    scene = {};
    graphics.reset();
    engine.reset();
  }
  void Wait(double seconds) {
    const double until = engine->time().gameTime + seconds;
    while (engine->time().gameTime + 1e-9 < until) engine->Step(kFrame);
  }
  void Settle() {
    for (int i = 0; i < 900 && SceneTweens::IsAnyTweening(); ++i) engine->Step(kFrame);
    Wait(0.3);  // tiles finish fading in
  }
  // Renders the frame, saves it and keeps the pixels for checks.
  void Shoot(const std::string& name) {
    std::string error;
    renderer = engine::SoftwareRenderer::Create(engine->ScreenSize(), &error);
    ASSERT_TRUE(renderer) << error;
    graphics->Render(*renderer);
    const auto path = dir / ("board-" + name + "-" + look.id + ".png");
    ASSERT_TRUE(renderer->SavePNG(path, &error)) << error;
  }
  engine::Color At(Block b, float y = 0.0f) const {
    glm::vec3 w = scene.board->SquareWorldPosition(b);
    w.y += y;
    auto p = scene.camera->cam->WorldToScreen(w, engine->ScreenSize());
    return p ? renderer->PixelAt(static_cast<int>(p->x), static_cast<int>(p->y)) : engine::Color{};
  }

  GameLook look;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<engine::Graphics> graphics;
  BoardScene scene;
  std::unique_ptr<QXLogic::PiecesController> pieces;
  std::unique_ptr<engine::SoftwareRenderer> renderer;
  std::filesystem::path dir;
};

}  // namespace

TEST_P(LookTest, StartPositionReadsAsARealBoard) {
  pieces->LoadBoard(StartPosition());
  Settle();
  Shoot("start");
  // Empty middle squares: c4 (row 3, col 2) is light, d4 dark.
  EXPECT_GT(Brightness(At({3, 2})), Brightness(At({3, 3})) + 40);
  // A white man on a1 and a black man on h8 read as light and dark.
  const float top = PieceModel::kHeight - 0.05f;
  EXPECT_GT(Brightness(At({0, 0}, top)), Brightness(At({7, 7}, top)) + 80);
}

TEST_P(LookTest, CaptureInProgressShowsTheTiles) {
  pieces->LoadBoard(boardtest::Position({{{1, 1}, eColor_White},
                                         {{0, 4}, eColor_White},
                                         {{2, 6}, eColor_White},
                                         {{2, 2}, eColor_Black},
                                         {{4, 4}, eColor_Black},
                                         {{4, 2}, eColor_Black},
                                         {{6, 6}, eColor_Black, ePieceType_King},
                                         {{0, 2}, eColor_White, ePieceType_King}}));
  Settle();
  std::vector<Step> right = {Step({3, 3}, Block(2, 2)), Step({5, 5}, Block(4, 4))};
  std::vector<Step> left = {Step({3, 3}, Block(2, 2)), Step({5, 1}, Block(4, 2))};
  pieces->AssignAvailableMoves(std::vector<Move>{Move({1, 1}, right), Move({1, 1}, left)});
  QXLogic::TilesController controller;
  controller.ShowMoves(pieces->GetPiece({1, 1}));
  Settle();
  scene.tiles->Get({3, 3})->OnPress();
  Settle();
  Shoot("capture");
  // The two ways on glow in the tiles' colour over an otherwise dark square.
  const engine::Color next = At({5, 5});
  const engine::Color plain = At({7, 1});
  EXPECT_NE(next, plain);
  EXPECT_GT(std::abs(next.g - plain.g) + std::abs(next.b - plain.b) + std::abs(next.r - plain.r), 30);
  controller.CleanUp(false);
}

TEST_P(LookTest, VersusOverlayCoversTheScreen) {
  pieces->LoadBoard(StartPosition());
  User user;
  user.account.username = "Alice";
  Players players(GameContext(ZKGameMode{eGameType_Local, eColor_White, 0}), GameUI{}, user);
  scene.versus->rankIcon = [](int) { return std::string("rank_2"); };
  scene.versus->Config(players);
  scene.versus->ShowVSPanel(true);
  Wait(scene.versus->showDuration - 0.05);  // in place, before it starts to close
  Shoot("versus");
  // The plates fill both halves, over the board too.
  const engine::Color topPlate = renderer->PixelAt(1700, 100);
  const engine::Color bottomPlate = renderer->PixelAt(1700, 1000);
  EXPECT_NE(topPlate, bottomPlate);
}

INSTANTIATE_TEST_SUITE_P(BothLooks, LookTest, ::testing::Values("modern", "classic"));
