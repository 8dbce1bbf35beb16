#include "game/HumanPlayer.h"

#include <utility>

#include "app/events/UIEvents.h"

HumanPlayer::HumanPlayer(QXNetwork::Player player, eColor color, std::unique_ptr<ITilesController> tilesController)
    : GamePlayer(std::move(player), color), tilesController_(std::move(tilesController)) {}

// The hub's events live for the whole process: never leave a handler on a dead player.
HumanPlayer::~HumanPlayer() { Unsubscribe(); }

void HumanPlayer::TurnStarted() {
  // A turn opened twice (a repeated game-ready from the server) still handles each touch once.
  Unsubscribe();
  UIEvents::Game::PieceSelected().Subscribe(this, &HumanPlayer::PieceSelected);
  UIEvents::Game::TileGeneratedMove().Subscribe(this, &HumanPlayer::TileGeneratedMove);
  subscribed_ = true;
  if (tilesController_) tilesController_->Reset();
}

bool HumanPlayer::TurnEnded(const std::optional<Move>& move) {
  Unsubscribe();
  SetNextMove(std::nullopt);
  if (!tilesController_) return true;
  // The walked move is already on the board: keep the piece where the walk left it.
  if (move && tilesController_->generatedMove() == move) {
    tilesController_->CleanUp(false);
    return false;
  }
  tilesController_->Reset();
  return true;
}

void HumanPlayer::CleanUp() {
  Unsubscribe();
  if (tilesController_) tilesController_->CleanUp(false);
}

void HumanPlayer::PieceSelected(PieceSpriteAnimation* piece) {
  if (tilesController_ && tilesController_->HasMoves(piece)) {
    tilesController_->ShowMoves(piece);
    return;
  }
  UIEvents::Game::PieceWithoutMovesSelected().Trigger();
}

void HumanPlayer::TileGeneratedMove(Move move) { SetNextMove(std::move(move)); }

void HumanPlayer::Unsubscribe() {
  if (!subscribed_) return;
  UIEvents::Game::PieceSelected().Unsubscribe(this, &HumanPlayer::PieceSelected);
  UIEvents::Game::TileGeneratedMove().Unsubscribe(this, &HumanPlayer::TileGeneratedMove);
  subscribed_ = false;
}
