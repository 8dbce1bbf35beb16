/*
 * Turns a flat list of moves into trees by splitting it on the square at each level, then passes
 * display states along them. The tile sets hold plain pointers, while owned_ keeps the next tiles
 * and children alive. Tiles on one square share a sprite, so a state set through one is seen by
 * the others.
 */
#include "board/Tile.h"

#include <cstdlib>

#include "board/PieceSpriteAnimation.h"
#include "board/TileSprite.h"
#include "board/TileSpritePool.h"

using QXLogic::TileState;

bool Tile::Set::Contains(Block block) const { return Find(block) != nullptr; }

Tile* Tile::Set::Find(Block block) const {
  for (Tile* t : tiles_)
    if (t->block == block) return t;
  return nullptr;
}

bool Tile::Set::Add(Tile* tile) {
  if (!tile || Contains(tile->block)) return false;
  tiles_.push_back(tile);
  return true;
}

Tile::Tile(Block b, TileSpritePool& pool) : block(b), sprite(pool.Get(b)) {}

Tile::Tile(Block b, Tile* parent, TileSpritePool& pool) : Tile(b, pool) { parent_ = parent; }

// The group must not be empty. Square `level` is reached by step `level - 1`: the tile at level 1
// holds StepAt(0). Fillers come last because they are taken from the children of finished next
// tiles.
Tile::Tile(std::vector<Move> group, int level, Tile* parent, TileSpritePool& pool)
    : Tile(group.front().BlockAt(level), pool) {
  parent_ = parent;
  step_ = group.front().StepAt(level - 1);
  GenerateNextTiles(group, level + 1, *this, pool);
  GenerateChildren(pool);
  GenerateFillerTiles();
}

Tile::~Tile() = default;

TileState Tile::state() const { return sprite ? sprite->state : TileState::Hidden; }

void Tile::GenerateNextTiles(std::vector<Move>& group, int level, Tile& parent, TileSpritePool& pool) {
  // Ends the recursion: a move of length 2 gets tiles at levels 1 and 2, and level 3 returns here.
  if (group.empty() || group.front().moveLength() < level) return;
  while (!group.empty()) {
    // The cut takes out at least the last move, so the loop ends.
    std::vector<Move> sub = TileRoot::CommonBlock(group, level);
    auto tile = std::make_unique<Tile>(std::move(sub), level, &parent, pool);
    if (parent.nextTiles.Add(tile.get())) parent.owned_.push_back(std::move(tile));
  }
}

void Tile::GenerateChildren(TileSpritePool& pool) {
  if (!parent_) return;
  // Steps from this square back to the parent's. With the parent on (2,1) and this tile on (5,4),
  // the children are (4,3) and (3,2); neighbouring squares give none.
  const Block d = block ^ parent_->block;
  for (Block b = block - d; !(b == parent_->block); b = b - d) {
    auto child = std::make_unique<Tile>(b, this, pool);
    if (children.Add(child.get())) owned_.push_back(std::move(child));
    // A parent off the line would never be reached; the engine's moves are diagonal.
    if (b.row < -8 || b.row > 15 || b.col < -8 || b.col > 15) break;
  }
}

void Tile::GenerateFillerTiles() {
  for (Tile* next : nextTiles)
    for (Tile* child : next->children)
      if (!nextTiles.Contains(child->block)) fillerTiles.Add(child);
}

void Tile::Cascade(Tile* t, TileState state) const {
  // Rows and columns are added up, so a tile two squares away on the diagonal waits 2 + 2 = 4
  // tenths.
  const int delay = std::abs(t->block.row - block.row) + std::abs(t->block.col - block.col);
  t->SetState(state, delay);
}

void Tile::SetState(TileState state, int delay) {
  // Also stops a cascade at a square that already shows the state.
  if (this->state() == state) return;
  switch (state) {
    case TileState::Hidden:
      for (Tile* t : nextTiles) Cascade(t, TileState::Hidden);
      for (Tile* t : fillerTiles) Cascade(t, TileState::Hidden);
      break;
    case TileState::Rollback:
      for (Tile* t : children) Cascade(t, TileState::Hidden);
      for (Tile* t : nextTiles) Cascade(t, TileState::Hidden);
      for (Tile* t : fillerTiles) Cascade(t, TileState::Hidden);
      break;
    case TileState::Pivot:
      for (Tile* t : children) Cascade(t, TileState::Path);
      for (Tile* t : nextTiles) {
        // Hidden first: clears whatever the next tile's own subtree still shows.
        Cascade(t, TileState::Hidden);
        Cascade(t, TileState::Next);
      }
      for (Tile* t : fillerTiles) Cascade(t, TileState::Path);
      break;
    case TileState::Path:
    case TileState::Next:
      break;
  }
  // Set after the related tiles, so if one of them shares this square, the state asked for here is
  // the one that stays.
  if (sprite) sprite->UpdateState(state, this, delay);
}

void Tile::CleanUp(bool reset) {
  // Fillers need no pass of their own, being children of the next tiles.
  for (Tile* t : children) t->CleanUp(reset);
  for (Tile* t : nextTiles) t->CleanUp(reset);
  if (reset && claim) claim->Revive(0.0);
  if (sprite) sprite->CleanUp();
}

std::string Tile::ToString() const { return "Tile: " + block.ToString(); }

TileRoot::TileRoot(std::vector<Move> group, TileSpritePool& pool) : Tile(group.front().start, pool) {
  GenerateNextTiles(group, 1, *this, pool);
  GenerateFillerTiles();
}

std::vector<std::unique_ptr<TileRoot>> TileRoot::CreateForest(std::vector<Move>& moves, TileSpritePool& pool) {
  std::vector<std::unique_ptr<TileRoot>> roots;
  while (!moves.empty()) roots.push_back(std::make_unique<TileRoot>(CommonBlock(moves, 0), pool));
  return roots;
}

std::vector<Move> TileRoot::CommonBlock(std::vector<Move>& moves, int level) {
  std::vector<Move> group;
  if (moves.empty()) return group;
  // A copy, because the move it is read from is itself moved out by the loop.
  const Block b = moves.back().BlockAt(level);
  std::vector<Move> rest;
  for (Move& m : moves) (m.BlockAt(level) == b ? group : rest).push_back(std::move(m));
  moves = std::move(rest);
  return group;
}
