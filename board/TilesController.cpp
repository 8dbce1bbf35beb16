#include "board/TilesController.h"

#include "app/events/UIEvents.h"
#include "board/PieceSpriteAnimation.h"
#include "board/SceneTweens.h"
#include "board/Tile.h"

namespace QXLogic {

TilesController::TilesController() : self_(std::make_shared<TilesController*>(this)) {}

// The hub lives for the whole process: never leave a handler on a dead controller.
TilesController::~TilesController() {
  Unsubscribe();
  *self_ = nullptr;
}

bool TilesController::HasMoves(const PieceSpriteAnimation* piece) const {
  return piece && piece->availableMoves != nullptr;
}

void TilesController::ShowMoves(PieceSpriteAnimation* piece) {
  if (piece == movingPiece || generatedMove_) return;
  Reset();
  if (!subscribed_) {
    UIEvents::Game::TileSelected().Subscribe(this, &TilesController::TileSelected);
    subscribed_ = true;
  }
  movingPiece = piece;
  rootTile = piece ? piece->availableMoves : nullptr;
  SetCurrentParent(rootTile);
}

void TilesController::TileSelected(Tile* tile) { SetCurrentParent(tile); }

void TilesController::SetCurrentParent(Tile* tile) {
  if (!tile || tile == currentParent) return;
  // A touch while the piece is still on its way is ignored.
  if (movingPiece) {
    engine::TweenManager* tweens = SceneTweens::Manager();
    if (tweens && tweens->IsTweening(&movingPiece->object())) return;
  }
  const bool reverse = tile->state() == TileState::Rollback;
  PieceSpriteAnimation* claim = nullptr;
  if (reverse) {
    claim = currentParent ? currentParent->claim : nullptr;
    if (tile->parent()) tile->parent()->SetState(TileState::Rollback, 0);
  } else {
    claim = tile->claim;
    if (currentParent && currentParent->parent()) currentParent->parent()->SetState(TileState::Hidden, 0);
  }
  if (tile->parent()) tile->parent()->SetState(TileState::Rollback, 0);
  tile->SetState(TileState::Pivot, 0);
  if (currentParent && movingPiece) {
    std::weak_ptr<TilesController*> weak = self_;
    movingPiece->callback = [weak] {
      if (auto self = weak.lock(); self && *self) (*self)->JumpAnimationCallback();
    };
    movingPiece->Jump(currentParent->block, tile->block, claim, reverse);
  }
  currentParent = tile;
}

void TilesController::JumpAnimationCallback() {
  if (currentParent && rootTile && currentParent->leafness()) {
    generatedMove_ = Move(rootTile->block, *currentParent);
    UIEvents::Game::TileGeneratedMove().Trigger(*generatedMove_);
  } else {
    generatedMove_.reset();
  }
}

void TilesController::Reset() {
  if (movingPiece) movingPiece->Reset();
  CleanUp(true);
}

void TilesController::CleanUp(bool reset) {
  Unsubscribe();
  if (rootTile) rootTile->CleanUp(reset);
  rootTile = nullptr;
  currentParent = nullptr;
  movingPiece = nullptr;
  generatedMove_.reset();
}

void TilesController::Unsubscribe() {
  if (!subscribed_) return;
  UIEvents::Game::TileSelected().Unsubscribe(this, &TilesController::TileSelected);
  subscribed_ = false;
}

}  // namespace QXLogic
