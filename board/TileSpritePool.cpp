/*
 * Makes one sprite per square at Awake and hands the same ones out afterwards.
 */
#include "board/TileSpritePool.h"

#include "board/TileSprite.h"
#include "board/TilesController.h"

void TileSpritePool::Awake() {
  for (int index = 0; index < 64; ++index) {
    // Row by row: index 19 is row 2, column 3. Get relies on Block::index() numbering alike.
    const Block block(index / 8, index % 8);
    TileSprite& sprite = TileSprite::Create(object(), look);
    sprite.object().SetName("Tile: " + block.ToString());
    sprite.SetBlock(block);
    lookup_[static_cast<std::size_t>(index)] = &sprite;
  }
}

TileSprite* TileSpritePool::Get(Block block) const {
  // Off-board squares get null, which Tile checks for.
  if (block.row < 0 || block.row > 7 || block.col < 0 || block.col > 7) return nullptr;
  return lookup_[static_cast<std::size_t>(block.index())];
}

std::unique_ptr<ITilesController> TileSpritePool::CreateTilesController() {
  return std::make_unique<QXLogic::TilesController>();
}
