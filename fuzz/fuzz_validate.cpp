// The engine on arbitrary boards and arbitrary moves: bytes 0-23 are the three masks, then
// one byte each for game type, colour, status, turn and tie, then the move's length and
// its squares. Whatever the input, nothing crashes, every listed move is legal and applies,
// and a move the engine calls illegal is refused by applyMove.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "rules/zeplogic/zeplogic.h"

namespace {

struct Reader {
  const uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  uint64_t Mask() {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | Byte();
    return v;
  }
};

struct StateDeleter {
  void operator()(ZKGameState* s) const { ZKGameState_delete(s); }
};
struct ListDeleter {
  void operator()(ZKMoveList* l) const { ZKMoveList_free(l); }
};

// Squares mostly on the board, now and then far off it.
int32_t Square(uint8_t b) {
  if (b < 0xF0) return b % 64;
  return static_cast<int32_t>(b) * 1000003 - 300000000;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Reader in{data, size};
  ZKGameState record{};
  record.board.whitePieces = in.Mask();
  record.board.blackPieces = in.Mask();
  record.board.kingPieces = in.Mask();
  record.mode.gameType = static_cast<eGameType>(in.Byte() % 32);
  record.mode.color = static_cast<eColor>(in.Byte() % 4);
  record.mode.timeLimit = 0;
  record.status = static_cast<eGameStatus>(in.Byte() % 4);
  record.turn = static_cast<int8_t>(in.Byte());
  record.tie = static_cast<int32_t>(static_cast<uint32_t>(in.Byte()) * 0x01010101u);

  ZKMove move{};
  const uint8_t length = in.Byte();
  move.length = length <= ZK_MOVE_MAX_BLOCKS ? length : static_cast<int32_t>(length) * 100;  // some past capacity
  for (int i = 0; i < ZK_MOVE_MAX_BLOCKS; ++i) move.blocks[i] = Square(in.Byte());

  ZKError err = ZK_OK;
  (void)ZKGameState_validateMove(&record, &move, &err);
  (void)ZKGameState_turnColor(&record);
  for (int32_t i = -1; i <= 64; i += 13) ZKPiece_delete(ZKGameState_pieceAtIndex(&record, i, &err));

  std::unique_ptr<ZKGameState, StateDeleter> state(ZKGameState_copy(&record, &err));
  if (!state) return 0;

  err = ZK_OK;
  const int32_t legal = ZKGameState_validateMove(state.get(), &move, &err);
  if (err == ZK_OK) {
    std::unique_ptr<ZKGameState, StateDeleter> next(ZKGameState_copy(state.get(), &err));
    if (!next) std::abort();
    const ZKError applied = ZKGameState_applyMove(next.get(), &move);
    if ((applied == ZK_OK) != (legal != 0)) std::abort();
  }

  std::unique_ptr<ZKMoveList, ListDeleter> list(ZKGameState_calculateMoves(state.get(), &err));
  if (!list) return 0;
  int checked = 0;
  for (const ZKMoveNode* node = list->head; node != nullptr && checked < 64; node = node->link, ++checked) {
    err = ZK_OK;
    if (ZKGameState_validateMove(state.get(), &node->move, &err) == 0) std::abort();
    std::unique_ptr<ZKGameState, StateDeleter> next(ZKGameState_copy(state.get(), &err));
    if (!next) std::abort();
    if (ZKGameState_applyMove(next.get(), &node->move) != ZK_OK) std::abort();
    // Pieces of a finished move never overlap.
    if (next->board.whitePieces & next->board.blackPieces & ~(state->board.whitePieces & state->board.blackPieces)) std::abort();
  }
  return 0;
}
