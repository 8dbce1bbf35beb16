/*
 * Each Update hands a finished move from the player whose turn is open to the view, then shows the
 * oldest queued event when nothing animates. NewTurn opens a turn by setting players.current, and
 * Move and Undo close it, so a move that waits in a player's slot between turns stays there until
 * the next NewTurn. shownStart_ and shownMoves_ follow the events already shown, which may lag
 * behind the view's state, and they feed the move list, the end reason and the stored record.
 * After CleanUp, Update does nothing.
 */
#include "game/GameManager.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

#include "app/AppManager.h"
#include "app/G.h"
#include "app/events/UIEvents.h"
#include "app/log/Logger.h"
#include "game/GameRecords.h"
#include "game/LocalGameView.h"
#include "rules/MoveExtensions.h"
#include "game/RemotePlayer.h"
#include "net/user/UserManager.h"

namespace {

bool IsRemote(const GamePlayer* player) { return dynamic_cast<const RemotePlayer*>(player) != nullptr; }

}  // namespace

// Members are initialised in the order the header declares them: environment first, then
// gameContext, ui and piecesController, because players reads the context and the ui, and chat
// reads players.other. Reordering those fields would use some of them before they exist.
GameManager::GameManager(GameContext context, Environment env)
    : environment(std::move(env)),
      gameContext(std::move(context)),
      ui(environment.ui),
      piecesController(ui.sprites ? ui.sprites->CreatePiecesController() : nullptr),
      players(gameContext, ui, *G::App().users->currentUser(), environment.bot, environment.instantBot),
      chat(players.other->player),
      shownStart_(gameContext.state) {
  UIEvents::Game::PieceWithoutMovesSelected().Subscribe(this, &GameManager::OnPieceWithoutMoves);
  subscribed_ = true;
  // These two go in before the view is made, so anything the view queues while it is being built
  // comes after them.
  eventQueue.Enqueue<GameEvents::TransitionIn>();
  eventQueue.Enqueue<GameEvents::ShowVSPanel>();
  gameView = MakeView();
  if (ui.fgCanvas) ui.fgCanvas->Config(players);
  if (ui.camera) ui.camera->FlipGameBoard(ui.gameBoard, players.white == players.local);
}

GameManager::~GameManager() { CleanUp(); }

std::unique_ptr<GameView> GameManager::MakeView() {
  const ViewFactory* factory = nullptr;
  // The local side is tested first: when both sides are remote the game is watched, and testing
  // the other side first would give it the online view.
  if (IsRemote(players.local))
    factory = &environment.spectatorView;
  else if (IsRemote(players.other))
    factory = &environment.onlineView;
  if (!factory) return std::make_unique<LocalGameView>(gameContext, eventQueue);
  // Calling an empty std::function would throw its own error, so an unset factory is treated like
  // one that returned null, and both end in the exception below.
  std::unique_ptr<GameView> view = *factory ? (*factory)(gameContext, eventQueue) : nullptr;
  if (!view)
    throw std::invalid_argument("no game view for game type " +
                                std::to_string(static_cast<int>(gameContext.state.mode().gameType)));
  return view;
}

// The move goes first, so with an empty queue and nothing animating, an event queued by
// ProcessMove can be shown in this same frame.
void GameManager::Update() {
  if (cleanedUp_) return;
  if (players.current) {
    if (std::optional<Move> move = players.current->TakeNextMove()) gameView->ProcessMove(*move);
  }
  // A zero wait only polls, so the frame never blocks on the search. get() leaves hint_ invalid,
  // which is what lets Hint start another one.
  if (hint_.valid() && hint_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    std::optional<Move> move = hint_.get();
    // Shown only while the position it was asked for is still on the board.
    if (move && turnMoves_ == hintFor_ && ui.marks) ui.marks->ShowHint(move);
  }
  ProcessNextEvent();
}

// The event is taken out before it is handled, so a handler may queue more without disturbing it.
// Showing one per call lets the animation check run again before the next: if a Move starts an
// animation, the NewTurn behind it waits until that is over.
void GameManager::ProcessNextEvent() {
  if (eventQueue.empty()) return;
  if (environment.isAnyTweening && environment.isAnyTweening()) return;
  std::unique_ptr<IEvent> event = eventQueue.Dequeue();
  Handle(*event);
}

void GameManager::Handle(const IEvent& event) {
  using E = GameEvents;
  // The event types are final and derive straight from IEvent, so at most one test matches and
  // their order is free. A new event type needs its own branch here, or it is only logged as
  // unresolved.
  if (dynamic_cast<const E::TransitionIn*>(&event)) {
    if (ui.gameBoard) ui.gameBoard->PerformGameStartedAnimation(0.0);
  } else if (dynamic_cast<const E::ShowVSPanel*>(&event)) {
    if (ui.fgCanvas) ui.fgCanvas->ShowVSPanel(true);
  } else if (auto* status = dynamic_cast<const E::NetworkStatus*>(&event)) {
    if (status->error)
      UIEvents::Panels::Show().Trigger(PanelKey::Panel_NetworkLost, nullptr, PanelControllerKey::GameSidemenu);
    else
      UIEvents::Panels::AttemptBack().Trigger(PanelControllerKey::GameSidemenu, PanelKey::Panel_NetworkLost);
  } else if (auto* ready = dynamic_cast<const E::GameReady*>(&event)) {
    // Copied because the event is destroyed once ProcessNextEvent returns, while the panel
    // callback may run after that.
    GameState state = ready->gameState;
    GameUI scene = ui;  // the panel may call back later: no hold on this manager
    UIEvents::Panels::Show().Trigger(
        PanelKey::Panel_Game,
        [scene, state](PanelBehavior*, PanelBehavior*) {
          if (IGameSidepanel* panel = scene.Find<IGameSidepanel>()) panel->Config(state);
        },
        PanelControllerKey::GameSidemenu);
  } else if (auto* ended = dynamic_cast<const E::GameEnded*>(&event)) {
    HandleGameEnded(*ended);
  } else if (auto* simple = dynamic_cast<const E::SimpleGameEnded*>(&event)) {
    HandleSimpleGameEnded(*simple);
  } else if (auto* error = dynamic_cast<const E::GameError*>(&event)) {
    if (ui.dialogs) ui.dialogs->ShowError(error->error, QuitAction());
  } else if (dynamic_cast<const E::InsufficientFunds*>(&event)) {
    if (ui.dialogs) ui.dialogs->ShowInsufficientCoins();
  } else if (auto* move = dynamic_cast<const E::Move*>(&event)) {
    HandleMove(*move);
  } else if (auto* promote = dynamic_cast<const E::Promote*>(&event)) {
    if (piecesController) piecesController->Promote(promote->block);
  } else if (auto* undo = dynamic_cast<const E::Undo*>(&event)) {
    HandleUndo(*undo);
  } else if (auto* turn = dynamic_cast<const E::NewTurn*>(&event)) {
    HandleNewTurn(*turn);
  } else if (auto* reload = dynamic_cast<const E::Reload*>(&event)) {
    HandleReload(*reload);
  } else if (auto* rematch = dynamic_cast<const E::Rematch*>(&event)) {
    if (environment.startGame)
      environment.startGame(rematch->gameContext);
    else
      G::Log().Error("Rematch without a way to start the next game");
  } else if (auto* invoke = dynamic_cast<const E::Invoke*>(&event)) {
    if (invoke->action) invoke->action();
  } else {
    G::Log().Error("Unresolved event type: " + event.ToString());
  }
}

// Closes the open turn in a fixed order: the mover is told first and answers whether the move
// still needs animating, then the pieces and the shown moves change, then the next player gets
// ready, and only then does the animation start. The next player can thus work during the
// animation.
void GameManager::HandleMove(const GameEvents::Move& event) {
  GamePlayer* current = players.current;
  GamePlayer* next = players.next;
  // No open turn (a move before the game was ready): nobody drew it, so it is animated,
  // and the side to move after it gets ready as after a reload.
  const bool animate = current ? current->TurnEnded(event.move) : true;
  std::optional<MoveContext> context;
  if (piecesController) context = piecesController->Apply(event.move);
  shownMoves_.push_back(event.move);
  ShowMoves();
  // A move that ends the game leaves nobody to prepare.
  if (event.gameState.status() == eGameStatus_Running) {
    if (!current) next = players.OfColor(event.gameState.turn());
    if (next) next->PrepareForNextMove(event.gameState);
  }
  // context is filled only when piecesController exists, so testing it guards the pointer too.
  if (animate && context) piecesController->AnimateMove(*context, false);
  // With no current player, Update takes no move from either slot until HandleNewTurn opens the
  // next turn.
  players.current = nullptr;
  players.next = nullptr;
}

void GameManager::HandleUndo(const GameEvents::Undo& event) {
  if (players.current) {
    // The turn ends without a move, so the answer about animating is of no use here.
    players.current->TurnEnded(std::nullopt);
    players.current = nullptr;
    players.next = nullptr;
  }
  if (!shownMoves_.empty()) shownMoves_.pop_back();
  ShowMoves();
  if (!piecesController) return;
  // Undo comes first because its context names the piece that moved, which both the animation and
  // Demote need.
  MoveContext context = piecesController->Undo(event.undoFrame.move, event.undoFrame.state.board());
  piecesController->AnimateMove(context, true);
  if (event.undoFrame.promotes) piecesController->Demote(context.movingPiece);
}

// Opens a turn. The legal moves are handed to the pieces before TurnStarted, so a player that
// starts at once finds them assigned. turnMoves_ stays as the list that OnPieceWithoutMoves marks
// from and that a pending hint is compared with.
void GameManager::HandleNewTurn(const GameEvents::NewTurn& event) {
  const GameState& state = event.gameState;
  turnMoves_ = state.AvailableMoveList();
  if (piecesController) piecesController->AssignAvailableMoves(turnMoves_);
  const eColor side = state.turn();
  UIEvents::Game::GameTurnChanged().Trigger(side);
  players.current = players.OfColor(side);
  // The other colour is next: with Black to move, current is players.black and next is
  // players.white.
  players.next = players.current == players.white ? players.black : players.white;
  players.current->TurnStarted();
  if (gameContext.state.mode().gameType == eGameType_Local && ui.camera)
    ui.camera->RotateGameBoard(players.current == players.other);
}

// Replaces board and history together, so that later records start from the same position as the
// moves listed after it. The side to move is only prepared here; its turn opens with a NewTurn
// event.
void GameManager::HandleReload(const GameEvents::Reload& event) {
  if (piecesController) piecesController->LoadBoard(event.gameState.board());
  // A reloaded position starts the shown game afresh, unless the view knows how it came about.
  shownStart_ = event.history ? event.history->start : event.gameState;
  shownMoves_ = event.history ? event.history->moves : std::vector<Move>{};
  ShowMoves();
  // A finished position has no move to get ready for.
  if (event.gameState.status() == eGameStatus_Running)
    players.OfColor(event.gameState.turn())->PrepareForNextMove(event.gameState);
}

void GameManager::HandleGameEnded(const GameEvents::GameEnded& event) {
  using Status = QXNetwork::GameResult::Status;
  // The status is told from the local player's side, but a record's result is told by colour,
  // White first. With Black local, Won is stored as 0-1 and Lost as 1-0; a status other than Won,
  // Lost or Draw becomes an asterisk.
  const eColor local = players.local->color;
  const char* localWin = local == eColor_Black ? "0-1" : "1-0";
  const char* otherWin = local == eColor_Black ? "1-0" : "0-1";
  const Status status = event.gameResult.statusEnum();
  StoreRecord(status == Status::Won ? localWin : status == Status::Lost ? otherWin : status == Status::Draw ? "1/2-1/2" : "*");
  ShowReason(event.reason);
  if (ui.gameBoard) ui.gameBoard->PerformGameEndedAnimation();
  if (ui.music) ui.music->PlayGameEndedMusic(event.gameResult.statusEnum());
  if (ui.gameEndedPanel) {
    ui.gameEndedPanel->Config(event.gameResult, players);
    ui.gameEndedPanel->TransitionIn();
  }
  GameUI scene = ui;  // the panel may call back later: no hold on this manager
  UIEvents::Panels::Show().Trigger(
      PanelKey::Panel_Rematch,
      [scene, context = event.gameContext, result = event.gameResult](PanelBehavior*, PanelBehavior*) {
        if (IRematchPanel* panel = scene.Find<IRematchPanel>()) panel->Config(context, result);
      },
      PanelControllerKey::GameSidemenu);
}

void GameManager::HandleSimpleGameEnded(const GameEvents::SimpleGameEnded& event) {
  using R = QXNetwork::SimpleGameResult;
  // This result already names the colour that won, so it needs no turning round for the local
  // player.
  StoreRecord(event.gameResult == R::WhitePlayer   ? "1-0"
              : event.gameResult == R::BlackPlayer ? "0-1"
              : event.gameResult == R::Draw        ? "1/2-1/2"
                                                   : "*");
  ShowReason(EndReason::Unknown);
  if (ui.gameBoard) ui.gameBoard->PerformGameEndedAnimation();
  // Watching a game always ends on the victory music.
  if (ui.music) ui.music->PlayGameEndedMusic(QXNetwork::GameResult::Status::Won);
  if (ui.gameEndedPanel) {
    ui.gameEndedPanel->Config(event.gameResult, players);
    ui.gameEndedPanel->TransitionIn();
  }
  GameUI scene = ui;  // the panel may call back later: no hold on this manager
  UIEvents::Panels::Show().Trigger(
      PanelKey::Panel_Rematch,
      [scene, context = event.gameContext, result = event.gameResult](PanelBehavior*, PanelBehavior*) {
        if (IRematchPanel* panel = scene.Find<IRematchPanel>()) panel->Config(context, result);
      },
      PanelControllerKey::GameSidemenu);
}

void GameManager::Undo() {
  // The action holds a plain pointer to the view. It runs only from Update, which the manager's
  // own CleanUp stops, and the view is set once in the constructor.
  GameView* view = gameView.get();
  eventQueue.Enqueue<GameEvents::Invoke>([view] { view->Undo(); });
}

void GameManager::Hint() {
  auto* local = dynamic_cast<LocalGameView*>(gameView.get());
  // Single is tested as a bit because the bot levels are separate game types that share it.
  if (!local || (local->gameState.mode().gameType & eGameType_Single) == 0) return;
  const GameState& state = local->gameState;
  // A valid hint_ is a search still running or a result Update has not collected yet; a second
  // request is ignored until then.
  if (state.status() != eGameStatus_Running || state.turn() != state.mode().color || hint_.valid()) return;
  // The view's state can be ahead of what is shown. Between a shown Move and its NewTurn no turn
  // is open, and a hint would belong to a position the player does not see yet.
  if (players.current != players.local) return;
  // Counted when asked for, so it stays in the record even if the search finds nothing or the
  // answer comes too late to show.
  local->CountHint();
  hintFor_ = turnMoves_;
  const ZKBoard board = state.state().board;
  const eColor side = state.turn();
  // The worker gets copies of the board and side, so the game may go on meanwhile. A future from
  // std::async waits in its destructor, so destroying the manager during a search blocks until the
  // worker returns.
  hint_ = std::async(std::launch::async, [board, side]() -> std::optional<Move> {
    ZKError err = ZK_OK;
    const ZKBotOptions options{500, 0};
    ZKMovePtr move(ZKBot_calculateBestMoveWithOptions(&board, 4, side, &options, &err));
    if (!move) return std::nullopt;
    return MoveExtensions::ToGame(*move);
  });
}

// Draw offers, surrender and rematch requests reach the view at once, ahead of events still
// waiting in the queue, unlike Undo.
void GameManager::OfferDraw() { gameView->OfferDraw(); }

void GameManager::Surrender() { gameView->Surrender(); }

void GameManager::RequestRematch() { gameView->AttemptRematch(); }

std::function<void()> GameManager::QuitAction() const {
  if (environment.quit) return environment.quit;
  return [] { G::App().TransitionToMenuScene(); };
}

void GameManager::Quit() { QuitAction()(); }

GameRecord GameManager::Record(const std::string& result) const {
  const eGameType type = gameContext.state.mode().gameType;
  std::string event = "Vesk";
  if ((type & eGameType_Single) != 0)
    event = "Vesk: bot level " + std::to_string(static_cast<int>(type));
  else if (type == eGameType_Local)
    event = "Vesk: two players";
  else if (type == eGameType_Online)
    event = "Vesk online";
  else if (type == eGameType_Spectate)
    event = "Vesk online, watched";
  // A missing and an empty user name both fall back to the colour's name.
  auto name = [](const GamePlayer* p, const char* fallback) {
    return p && p->player.username && !p->player.username->empty() ? *p->player.username : std::string(fallback);
  };
  GameRecord record = GameRecords::Make(*shownStart_, shownMoves_, event, name(players.white, "White"),
                                        name(players.black, "Black"), result);
  if (auto* local = dynamic_cast<const LocalGameView*>(gameView.get()); local && (type & eGameType_Single) != 0)
    record.SetTag("Hints", std::to_string(local->hints));
  return record;
}

// Keeps the first result only. finishedRecord_ is set before the file is written, so a failed
// write still leaves the record readable, with recordFile_ empty.
void GameManager::StoreRecord(const std::string& result) {
  if (finishedRecord_) return;
  try {
    finishedRecord_ = Record(result);
    recordFile_ = GameRecords::Store(*finishedRecord_);
  } catch (const std::exception& e) {
    G::Log().Error(std::string("Game record not written: ") + e.what());
  }
}

void GameManager::ShowMoves() {
  if (ui.marks) {
    ui.marks->ShowLastMove(shownMoves_.empty() ? std::nullopt : std::optional<Move>(shownMoves_.back()));
    // Capture and hint marks belong to the position before the change, so they are cleared with
    // every update of the list.
    ui.marks->ShowMustCapture({});
    ui.marks->ShowHint(std::nullopt);
  }
  if (IMoveList* list = ui.Find<IMoveList>())
    list->SetMoves(shownMoves_, shownStart_->turn() == eColor_Black, shownMoves_.size());
}

// An Unknown reason is worked out by replaying the shown moves from shownStart_ and reading the
// final position. If the replay throws, it stays Unknown and that term is shown.
void GameManager::ShowReason(EndReason reason) {
  if (!ui.gameEndedPanel) return;
  if (reason == EndReason::Unknown) {
    try {
      reason = EndReasonOf(GameRecords::Make(*shownStart_, shownMoves_, "", "", "").Final());
    } catch (const std::exception&) {
      // A shown game that does not replay (a watched game joined late) says no reason.
    }
  }
  ui.gameEndedPanel->SetReason(EndReasonTerm(reason));
}

// Does nothing unless the first legal move has an appetite. Start squares are listed once each:
// two moves from one square and one from another mark two squares, not three.
void GameManager::OnPieceWithoutMoves() {
  if (!ui.marks || turnMoves_.empty() || !turnMoves_.front().appetite()) return;
  std::vector<Block> squares;
  for (const Move& m : turnMoves_)
    if (std::find(squares.begin(), squares.end(), m.start) == squares.end()) squares.push_back(m.start);
  ui.marks->ShowMustCapture(squares);
}

// The flag is set before anything else, so a call made while this one is running returns at once.
// The destructor calls it too, which covers an owner that did not.
void GameManager::CleanUp() {
  if (cleanedUp_) return;
  cleanedUp_ = true;
  if (subscribed_) {
    UIEvents::Game::PieceWithoutMovesSelected().Unsubscribe(this, &GameManager::OnPieceWithoutMoves);
    subscribed_ = false;
  }
  players.white->CleanUp();
  players.black->CleanUp();
  if (gameView) gameView->CleanUp();
}
