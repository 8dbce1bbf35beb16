// The pieces of the game in progress: the live ones by square and the captured ones in a
// stack per square (latest on top), so that moves can be applied and taken back.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <stack>
#include <unordered_map>
#include <vector>

#include "game/Presentation.h"
#include "rules/Block.h"
#include "rules/MoveContext.h"

class PieceSpriteAnimation;
class SpriteFactory;
class Tile;
class TileRoot;
class TileSpritePool;

namespace QXLogic {

class PiecesController : public IPiecesController {
 public:
  // `tiles` may be null: the pieces then get no move trees.
  PiecesController(SpriteFactory& sprites, TileSpritePool* tiles);
  ~PiecesController() override;

  std::unordered_map<Block, PieceSpriteAnimation*> livePieces;
  std::unordered_map<Block, std::vector<PieceSpriteAnimation*>> deadPieces;  // back() is the top

  void LoadBoard(const std::array<ZKPiece, 64>& board) override;
  // Builds the forest of `moves` and hangs each tree on its piece.
  void AssignAvailableMoves(const std::vector<Move>& moves) override;
  void AssignAvailableMoves(std::vector<std::unique_ptr<TileRoot>> roots);
  MoveContext Apply(const Move& move) override;
  MoveContext Undo(const Move& move, const std::array<ZKPiece, 64>& before) override;
  void AnimateMove(const MoveContext& context, bool reverse) override;
  void Promote(Block square) override;
  void Demote(PieceSpriteAnimation* piece) override;

  // The live piece on `block`; std::out_of_range when there is none.
  PieceSpriteAnimation* GetPiece(Block block) const;
  const std::vector<std::unique_ptr<TileRoot>>& forest() const { return forest_; }

  PieceSpriteAnimation* Spawn(Block block, ZKPiece piece, bool quiet = false);
  void Move(PieceSpriteAnimation* piece, Block destination);
  PieceSpriteAnimation* Claim(Block square);
  PieceSpriteAnimation* Revive(Block square, const std::array<ZKPiece, 64>& before);
  void AssignClaim(Tile& tile);

 private:
  SpriteFactory& sprites_;
  TileSpritePool* tiles_;
  std::vector<std::unique_ptr<TileRoot>> forest_;
};

}  // namespace QXLogic
