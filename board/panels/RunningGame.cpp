/*
 * Passes each panel action to the GameManager that running_ answers at that moment, looked up anew
 * on every call. When there is none, the action is dropped and Get logs a warning.
 */
#include "board/panels/RunningGame.h"

#include "app/G.h"
#include "app/log/Logger.h"
#include "game/GameManager.h"

GameManager* RunningGameManager::Get() const {
  // An empty function counts as no game, since calling it would throw.
  GameManager* manager = running_ ? running_() : nullptr;
  if (!manager) G::Log().Warn("Game screen pressed without a running game");
  return manager;
}

void RunningGameManager::Undo() {
  if (GameManager* m = Get()) m->Undo();
}
void RunningGameManager::OfferDraw() {
  if (GameManager* m = Get()) m->OfferDraw();
}
void RunningGameManager::Surrender() {
  if (GameManager* m = Get()) m->Surrender();
}
void RunningGameManager::RequestRematch() {
  if (GameManager* m = Get()) m->RequestRematch();
}
void RunningGameManager::Hint() {
  if (GameManager* m = Get()) m->Hint();
}
void RunningGameManager::Quit() {
  if (GameManager* m = Get()) m->Quit();
}
const GamePlayer* RunningGameManager::OtherPlayer() const {
  // Does not use Get, so asking without a game gives null and no warning.
  GameManager* manager = running_ ? running_() : nullptr;
  return manager ? manager->players.other : nullptr;
}
