/*
 * Walks a piece through its move tree, one jump at a time. ShowMoves subscribes to the presses and
 * makes the root the current tile; a pressed tile, or a pressed end square with one path to it,
 * then goes through SetCurrentParent, which recolours the squares and starts the jump. On landing,
 * the callback continues a queued walk or, on a leaf, publishes the finished move.
 */
#include "board/TilesController.h"

#include <algorithm>

#include "app/events/UIEvents.h"
#include "board/PieceSpriteAnimation.h"
#include "board/SceneTweens.h"
#include "board/Tile.h"
#include "engine/Engine.h"

namespace QXLogic {

// Delayed callbacks hold a weak reference to this cell instead of `this`, so one that fires after
// the controller is gone does nothing.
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
  // Showing the same piece again keeps its walk, and a finished move blocks any change until a
  // reset or cleanup.
  if (piece == movingPiece || generatedMove_) return;
  // Reset also unsubscribes, so it has to precede the subscription.
  Reset();
  if (!subscribed_) {
    UIEvents::Game::TileSelected().Subscribe(this, &TilesController::TileSelected);
    UIEvents::Game::SquarePressed().Subscribe(this, &TilesController::SquarePressed);
    subscribed_ = true;
  }
  movingPiece = piece;
  rootTile = piece ? piece->availableMoves : nullptr;
  SetCurrentParent(rootTile);
}

void TilesController::TileSelected(Tile* tile) {
  // A tile picked by hand replaces the rest of a queued walk.
  pendingWalk_.clear();
  SetCurrentParent(tile);
}

namespace {

void CollectLeaves(Tile* tile, Block square, std::vector<Tile*>& out) {
  for (Tile* next : tile->nextTiles) {
    // Only the end of a path counts; a tile passed on the way does not match, even on the same
    // square.
    if (next->leafness()) {
      if (next->block == square) out.push_back(next);
    } else {
      CollectLeaves(next, square, out);
    }
  }
}

std::vector<int> TakenSquares(const Tile* leaf) {
  std::vector<int> taken;
  for (const Tile* t = leaf; t && t->step(); t = t->parent())
    if (t->step()->eats) taken.push_back(t->step()->eats->index());
  // Sorted so that the order of capture does not matter: taking 18 then 9 equals taking 9 then 18.
  std::sort(taken.begin(), taken.end());
  return taken;
}

}  // namespace

std::vector<Tile*> TilesController::PathsTo(Block square) const {
  std::vector<Tile*> leaves;
  if (!currentParent) return leaves;
  CollectLeaves(currentParent, square, leaves);
  std::vector<Tile*> distinct;
  std::vector<std::vector<int>> seen;
  for (Tile* leaf : leaves) {
    std::vector<int> taken = TakenSquares(leaf);
    // Routes that take the same pieces count as one, and the first found is kept.
    if (std::find(seen.begin(), seen.end(), taken) != seen.end()) continue;
    seen.push_back(std::move(taken));
    distinct.push_back(leaf);
  }
  return distinct;
}

void TilesController::SquarePressed(Block square) {
  if (!movingPiece || !currentParent || generatedMove_ || !pendingWalk_.empty()) return;
  std::vector<Tile*> paths = PathsTo(square);
  // With no path or several, nothing moves and the player goes on tile by tile.
  if (paths.size() != 1) return;
  // Tiles from the leaf up to the current one, then nearest first.
  for (Tile* t = paths.front(); t && t != currentParent; t = t->parent()) pendingWalk_.push_back(t);
  std::reverse(pendingWalk_.begin(), pendingWalk_.end());
  WalkOn();
}

void TilesController::WalkOn() {
  if (pendingWalk_.empty()) return;
  Tile* next = pendingWalk_.front();
  // Removed before the jump, so the landing callback sees only the steps still to come.
  pendingWalk_.erase(pendingWalk_.begin());
  SetCurrentParent(next);
}

void TilesController::SetCurrentParent(Tile* tile) {
  if (!tile || tile == currentParent) return;
  // A touch while the piece is still on its way is ignored.
  if (movingPiece) {
    engine::TweenManager* tweens = SceneTweens::Manager();
    if (tweens && tweens->IsTweening(&movingPiece->object())) return;
  }
  // Read before any state changes below. A step back concerns the capture of the tile being left,
  // a step forward that of the tile entered.
  const bool reverse = tile->state() == TileState::Rollback;
  PieceSpriteAnimation* claim = nullptr;
  if (reverse) {
    claim = currentParent ? currentParent->claim : nullptr;
    if (tile->parent()) tile->parent()->SetState(TileState::Rollback, 0);
  } else {
    claim = tile->claim;
    // Only the last square remains as a way back: going from B to C after A, A is hidden and B
    // becomes Rollback.
    if (currentParent && currentParent->parent()) currentParent->parent()->SetState(TileState::Hidden, 0);
  }
  // The parent comes first, because its Rollback hides its next tiles, this one among them; Pivot
  // must follow to stay visible.
  if (tile->parent()) tile->parent()->SetState(TileState::Rollback, 0);
  tile->SetState(TileState::Pivot, 0);
  // The first tile of a walk has no predecessor, so the piece stays where it is.
  if (currentParent && movingPiece) {
    std::weak_ptr<TilesController*> weak = self_;
    movingPiece->callback = [weak] {
      if (auto self = weak.lock(); self && *self) (*self)->JumpAnimationCallback();
    };
    movingPiece->Jump(currentParent->block, tile->block, claim, reverse);
  }
  // Changed last, since the jump starts from the old tile's square.
  currentParent = tile;
}

void TilesController::JumpAnimationCallback() {
  if (!pendingWalk_.empty()) {
    // The piece is still flagged as moving during its own callback: step on after the frame.
    std::weak_ptr<TilesController*> weak = self_;
    if (engine::Engine* e = engine::Engine::Current())
      e->AtEndOfFrame([weak] {
        if (auto self = weak.lock(); self && *self) (*self)->WalkOn();
      });
    return;
  }
  if (currentParent && rootTile && currentParent->leafness()) {
    // Stored before the event goes out, so ShowMoves and SquarePressed already refuse input while
    // handlers run.
    generatedMove_ = Move(rootTile->block, *currentParent);
    UIEvents::Game::TileGeneratedMove().Trigger(*generatedMove_);
  } else {
    // Landing short of a leaf, as after a step back, leaves no move.
    generatedMove_.reset();
  }
}

void TilesController::Reset() {
  // Unlike CleanUp(false), this also resets the piece and revives the claims in the tree.
  if (movingPiece) movingPiece->Reset();
  CleanUp(true);
}

void TilesController::CleanUp(bool reset) {
  Unsubscribe();
  pendingWalk_.clear();
  // The tree is borrowed from the piece, so it must still exist here.
  if (rootTile) rootTile->CleanUp(reset);
  rootTile = nullptr;
  currentParent = nullptr;
  movingPiece = nullptr;
  generatedMove_.reset();
}

void TilesController::Unsubscribe() {
  // The flag lets CleanUp and the destructor both call this.
  if (!subscribed_) return;
  UIEvents::Game::TileSelected().Unsubscribe(this, &TilesController::TileSelected);
  UIEvents::Game::SquarePressed().Unsubscribe(this, &TilesController::SquarePressed);
  subscribed_ = false;
}

}  // namespace QXLogic
