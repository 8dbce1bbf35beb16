// The bot's C entry: input checks and forced moves here, the thinking in SearchBestMove.
#include <new>

#include "rules/zeplogic/src/capi.h"
#include "rules/zeplogic/src/search.h"
#include "rules/zeplogic/zeplogic.h"

using zk::SetError;

extern "C" {

ZKMove* ZKBot_calculateBestMoveWithOptions(const ZKBoard* board, int32_t difficulty, eColor side,
                                           const ZKBotOptions* options, ZKError* err) {
  if (!board) {
    SetError(err, ZK_ERR_NULL_ARGUMENT);
    return nullptr;
  }
  // ToPosition turns every side but Black into White, so a bad value must be stopped here or the
  // search would run for White.
  if (difficulty < 0 || difficulty > 4 || (side != eColor_White && side != eColor_Black)) {
    SetError(err, ZK_ERR_BAD_ARGUMENT);
    return nullptr;
  }
  const zk::Position pos = zk::ToPosition(*board, side);
  zk::MoveList list;
  zk::GenerateMoves(pos, list, true);
  // An empty list means the side has no pieces left or none that can move, and the code below
  // relies on at least one move.
  if (list.count == 0) {
    SetError(err, ZK_ERR_GAME_OVER);
    return nullptr;
  }
  // A failed allocation comes back as an error code instead of an exception crossing the C
  // interface. On success the caller owns the move.
  ZKMove* move = new (std::nothrow) ZKMove{};
  if (!move) {
    SetError(err, ZK_ERR_NO_MEMORY);
    return nullptr;
  }
  if (list.count == 1 && !list.overflow) {
    zk::ToZKMove(list.moves[0], *move);
  } else {
    zk::SearchOptions so;
    if (options) {
      // A budget of zero or less keeps the level's own time, and a seed of zero draws one from the
      // system.
      so.timeBudgetMs = options->timeBudgetMs;
      so.seed = options->seed;
    }
    zk::ToZKMove(zk::SearchBestMove(pos, difficulty, so), *move);
  }
  SetError(err, ZK_OK);
  return move;
}

ZKMove* ZKBot_calculateBestMove(const ZKBoard* board, int32_t difficulty, eColor side, ZKError* err) {
  return ZKBot_calculateBestMoveWithOptions(board, difficulty, side, nullptr, err);
}

}  // extern "C"
