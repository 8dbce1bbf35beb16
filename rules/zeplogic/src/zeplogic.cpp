// The C interface over the generator: records, move lists, validation and the game's
// end and draw rules.
#include "rules/zeplogic/zeplogic.h"

#include <cstddef>
#include <new>
#include <vector>

#include "rules/zeplogic/src/bitboard.h"
#include "rules/zeplogic/src/capi.h"
#include "rules/zeplogic/src/paths.h"

using zk::SetError;

namespace {

// Tests the low bit rather than the sign or size, so it stays right after `turn` wraps to negative
// values.
eColor SideToMove(const ZKGameState& s) { return (s.turn & 1) ? eColor_Black : eColor_White; }

zk::Position StatePosition(const ZKGameState& s) { return zk::ToPosition(s.board, SideToMove(s)); }

// Compares only the first `length` blocks; whatever the caller left in the rest of the array is
// ignored.
bool SameBlocks(const ZKMove& legal, const ZKMove& move) {
  if (legal.length != move.length) return false;
  for (int i = 0; i < legal.length; ++i) {
    if (legal.blocks[i] != move.blocks[i]) return false;
  }
  return true;
}

// Index of the legal path `move` spells out, or -1.
int FindLegal(const std::vector<zk::MoveRec>& legal, const ZKMove& move) {
  // Must come before any block is read, since the length is the caller's and could run past the
  // array.
  if (move.length < 2 || move.length > ZK_MOVE_MAX_BLOCKS) return -1;
  for (std::size_t i = 0; i < legal.size(); ++i) {
    ZKMove m;
    // Comparing in the C layout includes the captured and landing squares, so two captures with
    // the same start and end but different routes stay distinct.
    zk::ToZKMove(legal[i], m);
    if (SameBlocks(m, move)) return static_cast<int>(i);
  }
  return -1;
}

// Long is exactly three pieces, at least one a king, against a lone king; Short is one or two
// pieces of any kind against it.
enum class Ending { None, Long, Short };

// Small endings against a lone king, which draw after a fixed number of moves.
Ending EndingOf(const zk::Position& p) {
  const uint64_t white = p.white & ~p.black;
  const uint64_t black = p.black & ~p.white;
  Ending e = Ending::None;
  // Either side may hold the lone king, so both are tried. A white king against a black king and
  // two men gives Long; against three black men it gives None.
  for (int side = 0; side < 2; ++side) {
    const uint64_t lone = side == 0 ? white : black;
    const uint64_t other = side == 0 ? black : white;
    if (zk::Popcount(lone) != 1 || !(lone & p.kings)) continue;
    const int n = zk::Popcount(other);
    if (n >= 1 && n <= 2) return Ending::Short;
    if (n == 3 && (other & p.kings)) e = Ending::Long;
  }
  return e;
}

// Unpacks both counters, updates them and packs them again, dropping any other bits. With tie
// 0x0305 (5 king plies, 3 ending plies), a quiet king move inside the same ending gives 0x0406.
int32_t NextTie(int32_t tie, const zk::Position& before, const zk::Position& after, const zk::MoveRec& m) {
  const bool capture = m.jumps > 0;
  // Looked up before the move, so a man that crowns counts as a man move and resets the king
  // counter.
  const bool kingMove = (before.kings >> m.from) & 1;
  int kingPlies = (tie & ZK_TIE_KING_PLIES_MASK) >> ZK_TIE_KING_PLIES_SHIFT;
  int endPlies = (tie & ZK_TIE_ENDGAME_PLIES_MASK) >> ZK_TIE_ENDGAME_PLIES_SHIFT;
  kingPlies = (kingMove && !capture) ? kingPlies + 1 : 0;
  const Ending e = EndingOf(after);
  // The ending must be the same before and after the move, so the move that enters an ending
  // leaves the count at 0 and the next quiet one makes it 1.
  endPlies = (e != Ending::None && !capture && e == EndingOf(before)) ? endPlies + 1 : 0;
  // Each counter has eight bits; without the cap, 256 king plies would carry into the ending
  // counter.
  if (kingPlies > 255) kingPlies = 255;
  if (endPlies > 255) endPlies = 255;
  return static_cast<int32_t>((kingPlies << ZK_TIE_KING_PLIES_SHIFT) | (endPlies << ZK_TIE_ENDGAME_PLIES_SHIFT));
}

// The tie value doesn't say which ending was counted, so it is worked out again from the position:
// 12 ending plies draw in a Short ending (limit 10) but not in a Long one (limit 32).
bool DrawReached(int32_t tie, const zk::Position& p) {
  if (((tie & ZK_TIE_KING_PLIES_MASK) >> ZK_TIE_KING_PLIES_SHIFT) >= ZK_TIE_KING_LIMIT) return true;
  const int endPlies = (tie & ZK_TIE_ENDGAME_PLIES_MASK) >> ZK_TIE_ENDGAME_PLIES_SHIFT;
  switch (EndingOf(p)) {
    case Ending::Short: return endPlies >= ZK_TIE_ENDGAME_SHORT_LIMIT;
    case Ending::Long: return endPlies >= ZK_TIE_ENDGAME_LONG_LIMIT;
    default: return false;
  }
}

bool HasMove(const zk::Position& p) {
  zk::MoveList list;
  zk::GenerateMoves(p, list, true);
  // An overflowed list counts as having a move, so such a position is never scored as lost.
  return list.count > 0 || list.overflow;
}

}  // namespace

extern "C" {

const char* ZKError_message(ZKError code) {
  switch (code) {
    case ZK_OK: return "no error";
    case ZK_ERR_NULL_ARGUMENT: return "a required argument is NULL";
    case ZK_ERR_BAD_ARGUMENT: return "an argument is out of range";
    case ZK_ERR_ILLEGAL_MOVE: return "the move is not legal in this position";
    case ZK_ERR_GAME_OVER: return "the game is over or the side to move has no legal move";
    case ZK_ERR_MOVE_FULL: return "the move holds the maximum number of squares";
    case ZK_ERR_NO_MEMORY: return "out of memory";
  }
  return "unknown error";
}

ZKGameMode* ZKGameMode_single(int32_t level, eColor color, ZKError* err) {
  if (level < 0 || level > 4 || (color != eColor_White && color != eColor_Black)) {
    SetError(err, ZK_ERR_BAD_ARGUMENT);
    return nullptr;
  }
  // The non-throwing form turns a failed allocation into an error code, as C callers cannot handle
  // a C++ exception.
  ZKGameMode* mode = new (std::nothrow) ZKGameMode{};
  if (!mode) {
    SetError(err, ZK_ERR_NO_MEMORY);
    return nullptr;
  }
  // Relies on the Single values being consecutive: level 3 gives 1 + 3 = 4, eGameType_Single3.
  mode->gameType = static_cast<eGameType>(eGameType_Single0 + level);
  mode->color = color;
  mode->timeLimit = 0;
  SetError(err, ZK_OK);
  return mode;
}

void ZKGameMode_delete(ZKGameMode* mode) { delete mode; }

ZKGameState* ZKGameState_new(const ZKGameMode* mode, ZKError* err) {
  if (!mode) {
    SetError(err, ZK_ERR_NULL_ARGUMENT);
    return nullptr;
  }
  ZKGameState* s = new (std::nothrow) ZKGameState{};
  if (!s) {
    SetError(err, ZK_ERR_NO_MEMORY);
    return nullptr;
  }
  const zk::Position start = zk::StartPosition();
  s->board = ZKBoard{start.white, start.black, start.kings};
  // Copied by value, so the caller may delete its mode while the state lives on.
  s->mode = *mode;
  s->status = eGameStatus_Running;
  s->turn = 0;
  s->tie = 0;
  SetError(err, ZK_OK);
  return s;
}

ZKGameState* ZKGameState_copy(const ZKGameState* state, ZKError* err) {
  if (!state) {
    SetError(err, ZK_ERR_NULL_ARGUMENT);
    return nullptr;
  }
  // A memberwise copy is fully independent because the state holds no pointers.
  ZKGameState* s = new (std::nothrow) ZKGameState(*state);
  SetError(err, s ? ZK_OK : ZK_ERR_NO_MEMORY);
  return s;
}

void ZKGameState_delete(ZKGameState* state) { delete state; }

ZKMoveList* ZKGameState_calculateMoves(const ZKGameState* state, ZKError* err) {
  if (!state) {
    SetError(err, ZK_ERR_NULL_ARGUMENT);
    return nullptr;
  }
  ZKMoveList* list = new (std::nothrow) ZKMoveList{nullptr, nullptr};
  if (!list) {
    SetError(err, ZK_ERR_NO_MEMORY);
    return nullptr;
  }
  // A finished game gives an empty list with ZK_OK, so callers tell it from a failure by the
  // non-NULL result.
  if (state->status != eGameStatus_Running) {
    SetError(err, ZK_OK);
    return list;
  }
  try {
    std::vector<zk::MoveRec> paths;
    zk::GenerateAllPaths(StatePosition(*state), paths);
    for (const zk::MoveRec& m : paths) {
      // Value-initialised, so `link` is null and the list is properly ended after every append.
      ZKMoveNode* node = new ZKMoveNode{};
      zk::ToZKMove(m, node->move);
      if (list->tail)
        list->tail->link = node;
      else
        list->head = node;
      // Appending at the tail keeps the generator's order.
      list->tail = node;
    }
  } catch (const std::bad_alloc&) {
    // Nodes linked so far form a complete list, so the normal release function can free a partial
    // result.
    ZKMoveList_free(list);
    SetError(err, ZK_ERR_NO_MEMORY);
    return nullptr;
  }
  SetError(err, ZK_OK);
  return list;
}

void ZKMoveList_free(ZKMoveList* list) {
  if (!list) return;
  for (ZKMoveNode* n = list->head; n;) {
    // The link has to be read before its node is deleted.
    ZKMoveNode* next = n->link;
    delete n;
    n = next;
  }
  delete list;
}

int32_t ZKGameState_validateMove(const ZKGameState* state, const ZKMove* move, ZKError* err) {
  if (!state || !move) {
    SetError(err, ZK_ERR_NULL_ARGUMENT);
    return 0;
  }
  // Set early because an illegal move is an answer, not an error; from here only running out of
  // memory changes the code.
  SetError(err, ZK_OK);
  if (state->status != eGameStatus_Running) return 0;
  if (move->length < 2 || move->length > ZK_MOVE_MAX_BLOCKS) return 0;
  try {
    std::vector<zk::MoveRec> paths;
    zk::GenerateAllPaths(StatePosition(*state), paths);
    return FindLegal(paths, *move) >= 0 ? 1 : 0;
  } catch (const std::bad_alloc&) {
    SetError(err, ZK_ERR_NO_MEMORY);
    return 0;
  }
}

// Every error return comes before the first write to `state`, which is what leaves it unchanged on
// failure. The move is matched against freshly generated paths, and the generator's own record is
// played, not the caller's blocks.
ZKError ZKGameState_applyMove(ZKGameState* state, const ZKMove* move) {
  if (!state || !move) return ZK_ERR_NULL_ARGUMENT;
  if (state->status != eGameStatus_Running) return ZK_ERR_GAME_OVER;
  const zk::Position before = StatePosition(*state);
  int index = -1;
  // Declared outside the try block because `m` refers into it until the end of the function.
  std::vector<zk::MoveRec> paths;
  try {
    zk::GenerateAllPaths(before, paths);
    index = FindLegal(paths, *move);
  } catch (const std::bad_alloc&) {
    return ZK_ERR_NO_MEMORY;
  }
  if (index < 0) return ZK_ERR_ILLEGAL_MOVE;
  const zk::MoveRec& m = paths[static_cast<std::size_t>(index)];
  const zk::Position after = zk::MakeMove(before, m);
  state->board = ZKBoard{after.white, after.black, after.kings};
  state->tie = NextTie(state->tie, before, after, m);
  // Plies wrap rather than overflow; only the parity matters to the rules.
  state->turn = static_cast<int32_t>(static_cast<uint32_t>(state->turn) + 1u);
  // Tested before the draw rules, so a move that leaves the opponent without a reply wins even if
  // it also reaches a draw limit.
  if (!HasMove(after))
    state->status = eGameStatus_Winner;
  else if (DrawReached(state->tie, after))
    state->status = eGameStatus_Tie;
  return ZK_OK;
}

eColor ZKGameState_turnColor(const ZKGameState* state) { return state ? SideToMove(*state) : eColor_Unknown; }

ZKPiece* ZKGameState_pieceAtIndex(const ZKGameState* state, int32_t index, ZKError* err) {
  if (!state) {
    SetError(err, ZK_ERR_NULL_ARGUMENT);
    return nullptr;
  }
  // Keeps the shift that forms the square's mask within 64 bits.
  if (index < 0 || index > 63) {
    SetError(err, ZK_ERR_BAD_ARGUMENT);
    return nullptr;
  }
  ZKPiece* piece = new (std::nothrow) ZKPiece{eColor_Unknown, ePieceType_Null};
  if (!piece) {
    SetError(err, ZK_ERR_NO_MEMORY);
    return nullptr;
  }
  const uint64_t bit = zk::Bit(index);
  if (state->board.whitePieces & bit)
    piece->color = eColor_White;
  else if (state->board.blackPieces & bit)
    piece->color = eColor_Black;
  // The king mask is read only for an occupied square, so a king bit without a colour still
  // reports Null.
  if (piece->color != eColor_Unknown) piece->type = (state->board.kingPieces & bit) ? ePieceType_King : ePieceType_Reg;
  SetError(err, ZK_OK);
  return piece;
}

void ZKPiece_delete(ZKPiece* piece) { delete piece; }

// Unknown and any value outside the two sides map to Unknown.
eColor eColorCompliment(eColor color) {
  switch (color) {
    case eColor_White: return eColor_Black;
    case eColor_Black: return eColor_White;
    default: return eColor_Unknown;
  }
}

ZKMove* ZKMove_new(ZKError* err) {
  // Zeroed, so `length` starts at 0 and ZKMove_add fills from the first block.
  ZKMove* move = new (std::nothrow) ZKMove{};
  SetError(err, move ? ZK_OK : ZK_ERR_NO_MEMORY);
  return move;
}

// Does not check `square` itself; a bad one is stored and later matches no legal path.
ZKError ZKMove_add(ZKMove* move, int32_t square) {
  if (!move) return ZK_ERR_NULL_ARGUMENT;
  // The record is open to callers, and a negative length would write before the array.
  if (move->length < 0) return ZK_ERR_BAD_ARGUMENT;
  if (move->length >= ZK_MOVE_MAX_BLOCKS) return ZK_ERR_MOVE_FULL;
  move->blocks[move->length++] = square;
  return ZK_OK;
}

void ZKMove_delete(ZKMove* move) { delete move; }

}  // extern "C"
