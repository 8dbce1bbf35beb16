// The tree of one movable piece's legal moves, one node per square: next tiles are the
// squares the following step reaches, children the squares crossed on the way here, and
// filler tiles the squares crossed on the way to the next tiles. Several tiles may stand
// on one square; they share its sprite, which holds the state.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/TileState.h"
#include "rules/Block.h"
#include "rules/Move.h"
#include "rules/Step.h"

class PieceSpriteAnimation;
class TileSprite;
class TileSpritePool;

class Tile {
 public:
  // A set that keeps one tile per square, in insertion order (tiles compare by square).
  class Set {
   public:
    bool Contains(Block block) const;
    // False (nothing added) when a tile of that square is there already.
    bool Add(Tile* tile);
    std::size_t size() const { return tiles_.size(); }
    bool empty() const { return tiles_.empty(); }
    auto begin() const { return tiles_.begin(); }
    auto end() const { return tiles_.end(); }
    Tile* Find(Block block) const;

   private:
    std::vector<Tile*> tiles_;
  };

  // The tile of step `level` (from 1) of the group's first move, with its subtree.
  Tile(std::vector<Move> group, int level, Tile* parent, TileSpritePool& pool);
  // A square crossed between `parent`'s parent and `parent`.
  Tile(Block block, Tile* parent, TileSpritePool& pool);
  virtual ~Tile();
  Tile(const Tile&) = delete;
  Tile& operator=(const Tile&) = delete;

  Block block;
  PieceSpriteAnimation* claim = nullptr;  // the piece `step` captures, filled in by the pieces
  Set nextTiles;
  Set fillerTiles;
  Set children;
  TileSprite* sprite = nullptr;

  const std::optional<Step>& step() const { return step_; }
  Tile* parent() const { return parent_; }
  QXLogic::TileState state() const;
  bool leafness() const { return nextTiles.empty(); }

  // Shows `state` on the square after `delay` tenths of a second, cascading to the
  // related tiles, each delayed by its distance from this square.
  void SetState(QXLogic::TileState state, int delay);
  // Hides the subtree; with `reset`, revives every claim on the way.
  void CleanUp(bool reset);

  // "Tile: r, c".
  std::string ToString() const;

  // Adds a next tile per distinct square at `level` of `group`, taking the group apart.
  static void GenerateNextTiles(std::vector<Move>& group, int level, Tile& parent, TileSpritePool& pool);

  friend bool operator==(const Tile& a, const Tile& b) { return a.block == b.block; }

 protected:
  Tile(Block block, TileSpritePool& pool);
  void GenerateChildren(TileSpritePool& pool);
  void GenerateFillerTiles();
  // Cascaded change: the delay is the square distance to `t`.
  void Cascade(Tile* t, QXLogic::TileState state) const;

  std::optional<Step> step_;
  Tile* parent_ = nullptr;
  std::vector<std::unique_ptr<Tile>> owned_;  // next tiles and children
};

// The start square of one movable piece.
class TileRoot : public Tile {
 public:
  TileRoot(std::vector<Move> group, TileSpritePool& pool);

  // One tree per start square, in the order the groups are cut; empties `moves`.
  static std::vector<std::unique_ptr<TileRoot>> CreateForest(std::vector<Move>& moves, TileSpritePool& pool);
  // Cuts out every move whose square at `level` is that of the last move, in list order.
  static std::vector<Move> CommonBlock(std::vector<Move>& moves, int level);
};

template <>
struct std::hash<Tile> {
  std::size_t operator()(const Tile& t) const noexcept { return static_cast<std::size_t>(t.block.row * 8 + t.block.col); }
};

namespace QXLogic {
using ::Tile;
using ::TileRoot;
}  // namespace QXLogic
