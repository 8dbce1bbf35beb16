// A human player's path selection: shows the touched piece's tree, walks it one square
// per touch (or back one square on the rollback square), animates each step on the piece,
// and announces the move once the walk reaches a leaf.
#pragma once

#include <memory>
#include <optional>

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
  void JumpAnimationCallback();

 private:
  void Unsubscribe();

  std::optional<Move> generatedMove_;
  bool subscribed_ = false;
  // Pieces may outlive this controller's interest in them: their callbacks check it.
  std::shared_ptr<TilesController*> self_;
};

}  // namespace QXLogic
