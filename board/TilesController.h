// A human player's path selection: shows the touched piece's tree, walks it one square
// per touch (or back one square on the rollback square), animates each step on the piece,
// and announces the move once the walk reaches a leaf.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "game/Presentation.h"
#include "rules/Move.h"

class Tile;
class TileRoot;
class PieceSpriteAnimation;

namespace QXLogic {

class TilesController : public ITilesController {
 public:
  TilesController();
  ~TilesController() override;
  TilesController(const TilesController&) = delete;
  TilesController& operator=(const TilesController&) = delete;

  TileRoot* rootTile = nullptr;
  Tile* currentParent = nullptr;
  PieceSpriteAnimation* movingPiece = nullptr;

  bool HasMoves(const PieceSpriteAnimation* piece) const override;
  void ShowMoves(PieceSpriteAnimation* piece) override;
  void Reset() override;
  void CleanUp(bool reset) override;
  std::optional<Move> generatedMove() const override { return generatedMove_; }

  void SetCurrentParent(Tile* tile);
  void TileSelected(Tile* tile);
  // A square that is no step of the walk: when it ends exactly one path from where the walk
  // stands (or several that take the same pieces), the walk goes all the way there.
  void SquarePressed(Block square);
  void JumpAnimationCallback();
  // The leaves under the walk's current tile that end on `square`, one per set of pieces taken.
  std::vector<Tile*> PathsTo(Block square) const;

 private:
  void Unsubscribe();

  void WalkOn();

  std::optional<Move> generatedMove_;
  std::vector<Tile*> pendingWalk_;  // the tiles still to step to, nearest first
  bool subscribed_ = false;
  // Pieces may outlive this controller's interest in them: their callbacks check it.
  std::shared_ptr<TilesController*> self_;
};

}  // namespace QXLogic
