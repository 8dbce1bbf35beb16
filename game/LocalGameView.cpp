/*
 * Runs a game in which both sides play on this device. ProcessMove changes `gameState` and
 * `undoStack` together, then either saves and opens the next turn or ends the game; Undo goes back
 * by restoring a stored position. Nothing is drawn here: what the board should show is queued on
 * `eventQueue` in the order it must appear, so the position may be ahead of the screen.
 */
#include "game/LocalGameView.h"

#include <utility>

#include "app/G.h"
#include "app/events/UIEvents.h"
#include "app/log/Logger.h"
#include "game/GameData.h"
#include "game/PlayedMove.h"

LocalGameView::LocalGameView(GameContext context, GameEventQueue& queue)
    : gameContext(std::move(context)), gameState(gameContext.state), eventQueue(queue) {
  // Replays the saved moves so that each frame holds the position before its move. Three moves
  // give three frames, and the bottom one holds the start that History() hands back.
  if (gameContext.history) {
    GameState at = gameContext.history->start;
    for (const Move& move : gameContext.history->moves) {
      const bool promotes = PlayedMove::Promotes(at, move);
      GameState next = at.Apply(move);
      // `at` is given away only here, after Promotes and Apply have read it.
      undoStack.push_back(UndoFrame{move, promotes, std::move(at)});
      at = std::move(next);
    }
    hints = gameContext.history->hints;
  }
  eventQueue.Enqueue<GameEvents::GameReady>(gameState);
  eventQueue.Enqueue<GameEvents::Reload>(gameState, History());
  eventQueue.Enqueue<GameEvents::NewTurn>(gameState);
  // The button starts off; a continued game may have something to take back at once.
  if (!undoStack.empty()) AnnounceUndo();
}

LocalGameView::~LocalGameView() = default;

bool LocalGameView::singlePlayer() const { return (gameState.mode().gameType & eGameType_Single) != 0; }

GameContext::History LocalGameView::History() const {
  // With no frames, the current position is itself the start.
  GameContext::History history{undoStack.empty() ? gameState : undoStack.front().state, {}, hints};
  for (const UndoFrame& frame : undoStack) history.moves.push_back(frame.move);
  return history;
}

void LocalGameView::CountHint() {
  ++hints;
  // A hint counted after the end is not saved, so a finished game is not written back as one to
  // continue.
  if (!over()) Save();
}

void LocalGameView::Save() const { GameData::Save(gameState, History()); }

void LocalGameView::AnnounceUndo() const {
  // Undo is offered on the player's own turn once a move of each side can be taken back.
  const bool undoable = !over() && canUndo() && (!singlePlayer() || gameState.turn() == gameState.mode().color);
  // The answer is worked out now but triggered in queue order, after the events queued before it.
  eventQueue.Enqueue<GameEvents::Invoke>([undoable] { UIEvents::Game::UndoStateChanged().Trigger(undoable); });
}

void LocalGameView::ProcessMove(const Move& move) {
  if (over()) {
    G::Log().Debug("Move refused: the game is over");
    return;
  }
  GameState before = gameState;
  // Refused before anything changes when illegal, so the stack stays in step.
  const bool promotes = PlayedMove::Apply(gameState, move, eventQueue);
  undoStack.push_back(UndoFrame{move, promotes, std::move(before)});

  if (gameState.status() != eGameStatus_Running) {
    // Once the game is decided, the side to move is the loser; the text is always from the view of
    // `mode().color`.
    const char* text = gameState.status() == eGameStatus_Tie       ? "draw"
                       : gameState.turn() == gameState.mode().color ? "lost"
                                                                    : "won";
    End(text, EndReasonOf(gameState));
    return;
  }
  Save();
  eventQueue.Enqueue<GameEvents::NewTurn>(gameState);
  AnnounceUndo();
}

void LocalGameView::End(const char* status, EndReason reason) {
  ended_ = true;
  GameData::Process(gameState);
  QXNetwork::GameResult result;
  result.rawStatus = status;
  result.coinsDelta = 0;
  result.ratingDelta = 0;
  result.rematchAvailable = true;
  eventQueue.Enqueue<GameEvents::GameEnded>(std::move(result), gameContext, reason);
  eventQueue.Enqueue<GameEvents::Invoke>([] { UIEvents::Game::UndoStateChanged().Trigger(false); });
}

void LocalGameView::Undo() {
  if (!canUndo()) return;
  if (over()) {
    G::Log().Debug("Undo refused: the game is over");
    return;
  }
  if (singlePlayer() && gameState.turn() != gameState.mode().color) {
    G::Log().Debug("Undo refused: the bot is to move");
    return;
  }
  // After player move A and reply B, `recent` is B and `older` is A. Restoring the position before
  // A gives the turn back to the same side, and queueing B first makes the board take the moves
  // back in reverse order.
  UndoFrame recent = std::move(undoStack.back());
  undoStack.pop_back();
  UndoFrame older = std::move(undoStack.back());
  undoStack.pop_back();
  // Copied rather than moved, because `older` still goes to the queue with its position.
  gameState = older.state;
  Save();

  eventQueue.Enqueue<GameEvents::Undo>(std::move(recent));
  eventQueue.Enqueue<GameEvents::Undo>(std::move(older));
  eventQueue.Enqueue<GameEvents::NewTurn>(gameState);
  // The button stays off until the undo has been shown.
  UIEvents::Game::UndoStateChanged().Trigger(false);
  AnnounceUndo();
}

void LocalGameView::OfferDraw() {
  if (singlePlayer()) throw NotSupportedError("The bot takes no draw offers");
  if (over()) return;
  End("draw", EndReason::Agreement);
}

void LocalGameView::Surrender() {
  if (over()) return;
  // Single-player: the person gives up. Two players: the side to move does.
  const eColor loser = singlePlayer() ? gameState.mode().color : gameState.turn();
  // With two players, the side opposite `mode().color` giving up therefore reads as "won".
  End(loser == gameState.mode().color ? "lost" : "won", EndReason::Resignation);
}

void LocalGameView::AttemptRematch() {
  eventQueue.Enqueue<GameEvents::Rematch>(GameContext(gameState.mode()));
}
