/*
 * Registers a piece sprite maker under its type for Create<T> to find, and builds piece
 * controllers.
 */
#include "board/SpriteFactory.h"

#include "board/PieceSpriteAnimation.h"
#include "board/PiecesController.h"
#include "board/TileSpritePool.h"

void SpriteFactory::Awake() {
  registrations[std::type_index(typeid(PieceSpriteAnimation))] = [this]() -> engine::Component* {
    return &PieceSpriteAnimation::Create(object(), look);
  };
}

std::unique_ptr<IPiecesController> SpriteFactory::CreatePiecesController() {
  // An assigned pool wins over a search; with neither, pieces get no move trees.
  TileSpritePool* pool = tiles ? tiles : engine().FindObjectOfType<TileSpritePool>(true);
  return std::make_unique<QXLogic::PiecesController>(*this, pool);
}
