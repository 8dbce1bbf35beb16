// Games played entirely on this device, against the bot or between two people: owns the
// position, applies every move, keeps the undo stack, decides the result, and keeps the
// saved single-player game and the offline statistics up to date.
#pragma once

#include <vector>

#include "game/GameContext.h"
#include "game/GameEvents.h"
#include "game/GameView.h"

class LocalGameView final : public GameView {
 public:
  // Queues GameReady, Reload and NewTurn on the context's position.
  LocalGameView(GameContext gameContext, GameEventQueue& eventQueue);
  ~LocalGameView() override;

  void ProcessMove(const Move& move) override;
  // Takes back the last two moves (one of each side). Does nothing with fewer than two
  // frames, once the game is over, and while the bot is to move (its turn would open
  // again with nothing computing).
  void Undo() override;
  void OfferDraw() override;
  void Surrender() override;
  // Queues Rematch with a fresh start in the same mode.
  void AttemptRematch() override;
  void CleanUp() override {}
  const GameState* state() const override { return &gameState; }

  bool canUndo() const { return undoStack.size() > 1; }

  GameContext gameContext;
  GameState gameState;
  GameEventQueue& eventQueue;
  std::vector<UndoFrame> undoStack;  // most recent last

 private:
  bool singlePlayer() const;
};
