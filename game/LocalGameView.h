// Games played entirely on this device, against the bot or between two people: owns the
// position, applies every move, keeps the undo stack, decides the result, and keeps the
// saved game (written after every move and undo) and the offline statistics up to date.
#pragma once

#include <vector>

#include "game/GameContext.h"
#include "game/GameEvents.h"
#include "game/GameView.h"

class LocalGameView final : public GameView {
 public:
  // Queues GameReady, Reload and NewTurn on the context's position; a context with a
  // history gets its undo stack back.
  LocalGameView(GameContext gameContext, GameEventQueue& eventQueue);
  ~LocalGameView() override;

  void ProcessMove(const Move& move) override;
  // Takes back the last two moves (one of each side). Does nothing with fewer than two
  // frames, once the game is over, and while the bot is to move (its turn would open
  // again with nothing computing).
  void Undo() override;
  // Two players at one screen agreed to a draw; a bot takes none.
  void OfferDraw() override;
  // The local player (single-player) or the side to move (two players) gives up.
  void Surrender() override;
  // Queues Rematch with a fresh start in the same mode.
  void AttemptRematch() override;
  void CleanUp() override {}
  const GameState* state() const override { return &gameState; }

  bool canUndo() const { return undoStack.size() > 1; }
  // The start of the game and the moves played since (the undo stack's moves).
  GameContext::History History() const;
  // One more hint taken: counted in the saved game and the record.
  void CountHint();

  GameContext gameContext;
  GameState gameState;
  GameEventQueue& eventQueue;
  std::vector<UndoFrame> undoStack;  // most recent last
  int hints = 0;

 private:
  bool singlePlayer() const;
  bool over() const { return gameState.status() != eGameStatus_Running || ended_; }
  void Save() const;
  // The end with its result seen from the local player: "won", "lost" or "draw".
  void End(const char* status, EndReason reason);
  void AnnounceUndo() const;

  bool ended_ = false;  // resigned or drawn by agreement while the position still runs
};
