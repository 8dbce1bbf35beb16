#include "game/LocalGameView.h"

#include <utility>

#include "app/G.h"
#include "app/events/UIEvents.h"
#include "app/log/Logger.h"
#include "game/GameData.h"
#include "game/PlayedMove.h"

LocalGameView::LocalGameView(GameContext context, GameEventQueue& queue)
    : gameContext(std::move(context)), gameState(gameContext.state), eventQueue(queue) {
  GameData::AttachToGameState();
  eventQueue.Enqueue<GameEvents::GameReady>(gameState);
  eventQueue.Enqueue<GameEvents::Reload>(gameState);
  eventQueue.Enqueue<GameEvents::NewTurn>(gameState);
}

LocalGameView::~LocalGameView() { GameData::DetachFromGameState(); }

bool LocalGameView::singlePlayer() const { return (gameState.mode().gameType & eGameType_Single) != 0; }

void LocalGameView::ProcessMove(const Move& move) {
  GameState before = gameState;
  // Refused before anything changes when illegal, so the stack stays in step.
  const bool promotes = PlayedMove::Apply(gameState, move, eventQueue);
  undoStack.push_back(UndoFrame{move, promotes, std::move(before)});

  if (gameState.status() != eGameStatus_Running) {
    if (singlePlayer()) GameData::Process(gameState);
    const char* text = gameState.status() == eGameStatus_Tie       ? "draw"
                       : gameState.turn() == gameState.mode().color ? "lost"
                                                                    : "won";
    QXNetwork::GameResult result;
    result.rawStatus = text;
    result.coinsDelta = 0;
    result.ratingDelta = 0;
    result.rematchAvailable = true;
    eventQueue.Enqueue<GameEvents::GameEnded>(std::move(result), gameContext);
    return;
  }
  eventQueue.Enqueue<GameEvents::NewTurn>(gameState);
  // Undo is offered on the player's own turn once a move of each side can be taken back.
  const bool undoable = canUndo() && (!singlePlayer() || gameState.turn() == gameState.mode().color);
  eventQueue.Enqueue<GameEvents::Invoke>([undoable] { UIEvents::Game::UndoStateChanged().Trigger(undoable); });
}

void LocalGameView::Undo() {
  if (!canUndo()) return;
  if (gameState.status() != eGameStatus_Running) {
    G::Log().Debug("Undo refused: the game is over");
    return;
  }
  if (singlePlayer() && gameState.turn() != gameState.mode().color) {
    G::Log().Debug("Undo refused: the bot is to move");
    return;
  }
  UndoFrame recent = std::move(undoStack.back());
  undoStack.pop_back();
  UndoFrame older = std::move(undoStack.back());
  undoStack.pop_back();
  gameState = older.state;

  eventQueue.Enqueue<GameEvents::Undo>(std::move(recent));
  eventQueue.Enqueue<GameEvents::Undo>(std::move(older));
  eventQueue.Enqueue<GameEvents::NewTurn>(gameState);
  eventQueue.Enqueue<GameEvents::Invoke>([] { UIEvents::Game::UndoStateChanged().Trigger(true); });
  // The button stays off until the undo has been shown.
  UIEvents::Game::UndoStateChanged().Trigger(false);
}

void LocalGameView::OfferDraw() { throw NotSupportedError("Can't offer draw in local games"); }

void LocalGameView::Surrender() { throw NotImplementedError("Maybe implement surrender one day..."); }

void LocalGameView::AttemptRematch() {
  eventQueue.Enqueue<GameEvents::Rematch>(GameContext(gameState.mode()));
}
