// The panel beside the board: piece counts, whose turn it is, the turn clock, the
// opponent's rank, chat and draw alerts, and the game's buttons. The buttons that end or
// change the game ask first, inside the panel, in place of the game's own buttons.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/events/UIEvents.h"
#include "board/panels/RunningGame.h"
#include "board/panels/TurnTimer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/Presentation.h"
#include "ui/panels/PanelBehavior.h"

class GameSidepanel : public PanelBehavior, public IGameSidepanel {
 public:
  enum class Menu { Local = 0, Online = 1, Confirmation = 2, Spectator = 3 };

  // Scene references (set by the template that builds the panel).
  engine::ui::Label* WhitePiecesLabel = nullptr;
  engine::ui::Label* BlackPiecesLabel = nullptr;
  engine::Object* WhiteTurn = nullptr;
  engine::Object* BlackTurn = nullptr;
  engine::Object* ChatAlertIcon = nullptr;
  engine::Object* DrawAlertIcon = nullptr;
  ITurnTimer* timer = nullptr;
  engine::ui::Button* OpponentButton = nullptr;
  engine::ui::Image* OpponentRankSprite = nullptr;
  engine::ui::Label* OpponentNameLabel = nullptr;  // optional
  // The first control is the undo button.
  std::vector<engine::Object*> SinglePlayerButtons;
  engine::Object* HintButton = nullptr;       // single-player only
  engine::Object* AgreeDrawButton = nullptr;  // two players only
  engine::Object* MoveListSlot = nullptr;     // where the move list goes; shown in the local menu
  std::vector<engine::Object*> OnlineButtons;
  std::vector<engine::Object*> SpectatorButtons;
  // The first element carries the question.
  std::vector<engine::Object*> ConfirmationButtons;
  engine::ui::Label* confirmationTitleLabel = nullptr;

  // Where the buttons act, and how the panel reaches the rest of the scene.
  IRunningGame* game = nullptr;
  IForegroundCanvas* foregroundCanvas = nullptr;
  // The rank sprite of a rating; empty: the rank mark stays hidden.
  std::function<std::string(int rating)> rankIcon;

  Menu menu = Menu::Local;
  int piecesWhite = 0;
  int piecesBlack = 0;
  double timeLimit = 0;  // seconds per turn; 0: none
  std::function<void()> confirmAction;

  void Config(const GameState& state) override;

  void Undo();
  void Hint();
  // Two players at one screen: both agree, so one confirmation ends it.
  void AgreeDraw();
  void OfferDraw();
  void Surrender();
  void Exit();
  void OpponentButtonPressed();
  void ConfirmYes();
  void ConfirmCancel();

  // The menu shown now (Confirmation while a question is open).
  Menu shownMenu() const { return shown_; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void ShowMenu(Menu m);
  void OpenConfirmation(std::string_view term, std::function<void()> action);
  void OnPieceCountChanged(int delta, eColor color);
  void OnGameTurnChanged(eColor turn);
  void OnUndoStateChanged(bool enabled);
  void OnChatReceived(ChatRecord* chat, bool overflow);
  void OnDrawProposed();
  void OnDrawDeclined();

  Menu shown_ = Menu::Local;
  bool twoPlayers_ = false;
  bool subscribed_ = false;
};

// Builds the panel's template under `parent` (filling it) and returns its root, which
// holds the GameSidepanel. The turn clock's place is the root's "Timer" object (its
// "TimeLabel" and "Bar/Fill"): the scene puts its countdown there and sets `timer`.
engine::Object& BuildGameSidepanel(engine::Object& parent, IRunningGame* game);
