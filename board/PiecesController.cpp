/*
 * Keeps the books of which sprite stands on which square and which were captured where, and passes
 * moves on to the sprites. Apply() and Undo() update the books at once and return a MoveContext,
 * which AnimateMove() then plays on screen. Moves must be undone last first, because captured
 * pieces are stacked per square. Move trees point at live pieces, so they have to be rebuilt when
 * the pieces change.
 */
#include "board/PiecesController.h"

#include <stdexcept>

#include "engine/audio/AudioPlayer.h"

#include "board/PieceSpriteAnimation.h"
#include "board/SpriteFactory.h"
#include "board/Tile.h"
#include "board/TileSpritePool.h"

namespace QXLogic {

PiecesController::PiecesController(SpriteFactory& sprites, TileSpritePool* tiles) : sprites_(sprites), tiles_(tiles) {}

PiecesController::~PiecesController() = default;

PieceSpriteAnimation* PiecesController::GetPiece(Block block) const {
  auto it = livePieces.find(block);
  if (it == livePieces.end()) throw std::out_of_range("no piece on " + block.ToString());
  return it->second;
}

// The delay grows by column: 0.05 s for column 0 and 7 / 40 + 0.05 = 0.225 s for column 7. The
// square is booked at once, while the sprite may still be on its way.
PieceSpriteAnimation* PiecesController::Spawn(Block block, ZKPiece piece, bool quiet) {
  PieceSpriteAnimation* sprite = sprites_.Create<PieceSpriteAnimation>();
  if (!sprite) throw std::logic_error("the sprite factory makes no piece sprites");
  sprite->Config(piece, block);
  // The board fills column by column, quietly: LoadBoard plays one sound for all.
  sprite->Revive(block.col / 40.0 + 0.05, quiet);
  livePieces[block] = sprite;
  return sprite;
}

void PiecesController::LoadBoard(const std::array<ZKPiece, 64>& board) {
  // Trees point at the pieces about to go.
  forest_.clear();
  for (auto& [square, piece] : livePieces) piece->object().Destroy();
  for (auto& [square, stack] : deadPieces)
    for (PieceSpriteAnimation* piece : stack) piece->object().Destroy();
  livePieces.clear();
  deadPieces.clear();
  for (int index = 0; index < 64; ++index) {
    const ZKPiece& entry = board[static_cast<std::size_t>(index)];
    if (entry.type != ePieceType_Null) Spawn(Block(index / 8, index % 8), entry, true);
  }
  if (!livePieces.empty())
    if (engine::AudioPlayer* audio = engine::AudioPlayer::Current()) audio->PlayOneShot(engine::SoundId::Revive);
}

void PiecesController::AssignAvailableMoves(const std::vector<::Move>& moves) {
  std::vector<std::unique_ptr<TileRoot>> roots;
  if (tiles_) {
    std::vector<::Move> list = moves;
    roots = TileRoot::CreateForest(list, *tiles_);
  }
  AssignAvailableMoves(std::move(roots));
}

void PiecesController::AssignAvailableMoves(std::vector<std::unique_ptr<TileRoot>> roots) {
  // Cleared while the old forest still exists: replacing forest_ destroys the roots these pointers
  // name.
  for (auto& [square, piece] : livePieces) piece->availableMoves = nullptr;
  forest_ = std::move(roots);
  for (auto& root : forest_) {
    auto it = livePieces.find(root->block);
    if (it != livePieces.end()) it->second->availableMoves = root.get();
    AssignClaim(*root);
  }
}

// Walks the whole tree. GetPiece() throws if an eaten square is empty, so the tree must fit the
// pieces as they stand now.
void PiecesController::AssignClaim(Tile& tile) {
  if (tile.step() && tile.step()->eats) tile.claim = GetPiece(*tile.step()->eats);
  for (Tile* next : tile.nextTiles) AssignClaim(*next);
}

// The old entry is found by piece->block, so block and key must agree. Erasing first also keeps
// the piece in the map when a move ends where it began.
void PiecesController::Move(PieceSpriteAnimation* piece, Block destination) {
  livePieces.erase(piece->block);
  livePieces[destination] = piece;
  piece->block = destination;
}

// Changes the books only: the captured sprite keeps its block and stays alive until the mover's
// landing calls Die() on it.
PieceSpriteAnimation* PiecesController::Claim(Block square) {
  PieceSpriteAnimation* piece = GetPiece(square);
  livePieces.erase(square);
  deadPieces[square].push_back(piece);
  return piece;
}

// A sprite from the stack is booked here but comes alive only when the reversed move lands. One
// made by Spawn() has its revival under way already, so that later Revive() call returns early.
PieceSpriteAnimation* PiecesController::Revive(Block square, const std::array<ZKPiece, 64>& before) {
  auto it = deadPieces.find(square);
  if (it == deadPieces.end() || it->second.empty()) {
    // Taken before the board was loaded: its sprite never existed.
    const ZKPiece& taken = before[static_cast<std::size_t>(square.index())];
    if (taken.type == ePieceType_Null) throw std::out_of_range("no captured piece on " + square.ToString());
    return Spawn(square, taken, true);
  }
  PieceSpriteAnimation* piece = it->second.back();
  it->second.pop_back();
  livePieces[square] = piece;
  return piece;
}

MoveContext PiecesController::Apply(const ::Move& move) {
  MoveContext context;
  context.move = move;
  // The mover first: a failed lookup then leaves the bookkeeping untouched.
  PieceSpriteAnimation* piece = GetPiece(move.start);
  if (move.appetite())
    for (const Step& step : move.steps)
      if (step.eats) context.claims.push_back(Claim(*step.eats));
  Move(piece, move.destination());
  context.movingPiece = piece;
  return context;
}

MoveContext PiecesController::Undo(const ::Move& move, const std::array<ZKPiece, 64>& before) {
  MoveContext context;
  context.move = move;
  PieceSpriteAnimation* piece = GetPiece(move.destination());
  // The claims gathered below keep the order of the steps; PieceSpriteAnimation::Move() reverses
  // them, so they must not be reversed here too.
  Move(piece, move.start);
  if (move.appetite())
    for (const Step& step : move.steps)
      if (step.eats) context.claims.push_back(Revive(*step.eats, before));
  context.movingPiece = piece;
  return context;
}

void PiecesController::AnimateMove(const MoveContext& context, bool reverse) {
  if (context.movingPiece) context.movingPiece->Move(context, reverse);
}

void PiecesController::Promote(Block square) { GetPiece(square)->Promote(); }

void PiecesController::Demote(PieceSpriteAnimation* piece) {
  if (piece) piece->Demote();
}

}  // namespace QXLogic
