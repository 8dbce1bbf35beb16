/*
 * Builds one canvas with a flat drawing of the board and the real panel of the requested page,
 * filled with sample data. The panels get a GalleryGame as their running game; its actions are
 * empty, so a press can change only what a panel itself shows. Building happens at once, but the
 * sample results, events and presses are queued with AtEndOfFrame. By the time they run, the
 * engine's step has called Start and Update on the new components.
 */
#include "board/panels/PanelsGallery.h"

#include <memory>
#include <string>

#include "app/events/UIEvents.h"
#include "board/panels/GameEndedPanel.h"
#include "board/panels/GameSidepanel.h"
#include "board/panels/NetworkLostPanel.h"
#include "board/panels/RematchPanel.h"
#include "engine/Engine.h"
#include "engine/ui/Build.h"
#include "game/GameContext.h"
#include "game/GamePlayer.h"
#include "game/GameUI.h"
#include "game/Players.h"
#include "net/user/User.h"
#include "rules/GameState.h"

namespace ui = engine::ui;

namespace {

QXNetwork::Game SampleGame() {
  QXNetwork::Game game;
  game.id = "gallery";
  game.cost.coins = 50;
  game.timeLimit = 30;
  game.whitePlayer.username = "Ana";
  game.whitePlayer.rating = 1460;
  game.blackPlayer.username = "Omar";
  game.blackPlayer.rating = 1525;
  return game;
}

// The gallery's game: the screens show it, and their buttons go nowhere.
class GalleryGame : public IRunningGame, public engine::Component {
 public:
  explicit GalleryGame(const QXNetwork::Game& game)
      : context_(game, eGameType_Spectate, User()), players_(context_, GameUI(), User()) {}
  void Undo() override {}
  void OfferDraw() override {}
  void Surrender() override {}
  void RequestRematch() override {}
  void Quit() override {}
  const GamePlayer* OtherPlayer() const override { return players_.other; }
  const Players& players() const { return players_; }
  const GameContext& context() const { return context_; }

 private:
  // Must stay declared before players_, whose constructor is handed this context: members are
  // initialised in declaration order, whatever the initialiser list says.
  GameContext context_;
  Players players_;
};

// The board's place, drawn flat: the real board is a 3D scene of its own.
void BoardBackdrop(engine::Object& root, const ui::Style& style) {
  ui::Widget& area = ui::MakeContainer(root, "BoardArea");
  area.anchorMin = {0, 0};
  // The split between board and side menu, as a share of the width: on a canvas 1920 wide the
  // board gets about 1330 and the side 590. SideArea starts at the same fraction, so change both
  // together.
  area.anchorMax = {0.6927f, 1};
  area.sizeDelta = {0, 0};
  ui::Panel& frame = ui::MakePanel(area.object(), "Frame", ui::StyleColor::Border);
  frame.Place({0.5f, 0.5f}, {0, 0}, {900, 900});
  frame.cornerRadius = 24;
  frame.shadowBlur = 30;
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col) {
      ui::Panel& square =
          ui::MakePanel(frame.object(), "Square_" + std::to_string(row) + "_" + std::to_string(col),
                        ui::StyleColor::Surface);
      // Row 0 is the bottom row: y grows downward from the anchor, so the negative offsets climb
      // from the frame's lower left corner. Eight squares of 104 make 832, and the 34 on either
      // side completes the frame's 900.
      square.Place({0, 1}, {0, 1}, {34 + col * 104.0f, -34 - row * 104.0f}, {104, 104});
      square.cornerRadius = 0;
      square.raycastTarget = false;
      // Square 0,0 comes out dark, which puts a dark square in the lower left corner as on a
      // chessboard.
      const bool dark = (row + col) % 2 == 0;
      square.color = dark ? style.secondary : style.textMuted;
    }
}

ui::Widget& SideArea(engine::Object& root) {
  ui::Widget& side = ui::MakeContainer(root, "GameSidemenu");
  side.anchorMin = {0.6927f, 0};
  side.anchorMax = {1, 1};
  side.sizeDelta = {0, 0};
  return side;
}

}  // namespace

void BuildPanelsGallery(engine::Engine& engine, const engine::Localization* localization,
                        const ui::Style& style, PanelsGalleryPage page) {
  ui::Canvas& canvas = ui::MakeCanvas(engine, "PanelsGallery", localization);
  canvas.SetStyle(style);
  engine::Object& root = canvas.object();
  ui::Panel& background = ui::MakePanel(root, "Background", ui::StyleColor::Background);
  background.Stretch();
  background.cornerRadius = 0;
  BoardBackdrop(root, style);
  // A component of the canvas object rather than a local, because the panels keep its address and
  // the queued action below uses it after this function has returned.
  GalleryGame& game = root.AddComponent<GalleryGame>(SampleGame());
  ui::Widget& side = SideArea(root);

  switch (page) {
    case PanelsGalleryPage::Sidepanel:
    case PanelsGalleryPage::Confirmation: {
      auto* panel = BuildGameSidepanel(side.object(), &game).GetComponent<GameSidepanel>();
      // The rank is ignored, so whatever rating the sample players have shows the same icon.
      panel->rankIcon = [](int) { return std::string("rank_3"); };
      // Captures by value: the locals are gone when this runs.
      engine.AtEndOfFrame([panel, page] {
        panel->Config(GameState(ZKGameMode{eGameType_Online, eColor_White, 30}));
        // The event carries a change, not a total, so twelve pieces for white and nine for black
        // are sent one at a time.
        for (int i = 0; i < 12; ++i) UIEvents::Game::PieceCountChanged().Trigger(+1, eColor_White);
        for (int i = 0; i < 9; ++i) UIEvents::Game::PieceCountChanged().Trigger(+1, eColor_Black);
        UIEvents::Game::GameTurnChanged().Trigger(eColor_White);
        UIEvents::Game::DrawProposed().Trigger();
        UIEvents::Game::ChatReceived().Trigger(nullptr, false);
        // The two pages share everything up to here; Confirmation only adds the press on
        // surrender.
        if (page == PanelsGalleryPage::Confirmation) panel->Surrender();
      });
      break;
    }
    case PanelsGalleryPage::GameEnded: {
      auto* ended = BuildGameEndedPanel(root).GetComponent<GameEndedPanel>();
      auto* rematch = BuildRematchPanel(side.object(), &game).GetComponent<RematchPanel>();
      engine.AtEndOfFrame([ended, rematch, &game] {
        QXNetwork::GameResult result;
        result.rawStatus = "won";
        result.ratingDelta = 12;
        result.coinsDelta = -50;
        // Keeps the rematch button visible in Config, so that the event triggered below shows the
        // badge next to it.
        result.rematchAvailable = true;
        ended->Config(result, game.players());
        ended->TransitionIn();
        rematch->Config(game.context(), result);
        // Stands in for the opponent's request. It reaches the panel through the subscription made
        // in its OnEnable.
        UIEvents::Game::RematchRequested().Trigger();
      });
      break;
    }
    case PanelsGalleryPage::NetworkLost: {
      auto* lost = BuildNetworkLostPanel(side.object(), &game).GetComponent<NetworkLostPanel>();
      // Pressed once, to show the question; a second press would go on to leave.
      engine.AtEndOfFrame([lost] { lost->ExitPressed(); });
      break;
    }
  }
}
