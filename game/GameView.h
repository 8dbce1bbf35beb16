// One kind of game as the manager sees it: where moves go and what the side panel's
// actions do. Operations a kind does not offer fail with NotSupportedError or
// NotImplementedError.
#pragma once

#include <stdexcept>
#include <string>

#include "rules/Move.h"

class GameState;

class GameView {
 public:
  virtual ~GameView() = default;
  // The position the view shows; null for a kind that keeps none.
  virtual const GameState* state() const { return nullptr; }
  // The move of the player whose turn is open.
  virtual void ProcessMove(const Move& move) = 0;
  virtual void Undo() = 0;
  virtual void OfferDraw() = 0;
  virtual void Surrender() = 0;
  virtual void AttemptRematch() = 0;
  virtual void CleanUp() = 0;
};

// An operation this kind of game does not offer.
class NotSupportedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// An operation no kind of game offers yet.
class NotImplementedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};
