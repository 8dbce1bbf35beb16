/*
 * ZepLogic: the draughts rules engine (Brazilian draughts) and its bot, behind a plain C
 * interface. Squares are indices 0..63 = row * 8 + col; mask bit i is square i.
 *
 * Errors are reported the C way: every function that can fail takes a trailing
 * `ZKError* err` (may be NULL). On failure it stores the code there and returns NULL,
 * 0 or the code itself, as its line says; on success it stores ZK_OK.
 * Owned results are released with the delete function of their record. Parts of other
 * records (a state's board or mode, list nodes and their moves) are never released
 * separately.
 *
 * Reentrant: no function keeps state between calls, so two threads may call the engine
 * at once as long as they do not share a record that one of them changes.
 */
#ifndef ZEPLOGIC_H
#define ZEPLOGIC_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Enumerations are 32-bit. */
typedef enum eColor { eColor_Unknown = 0, eColor_White = 1, eColor_Black = 2, eColor_Force32 = 0x7fffffff } eColor;
typedef enum eGameStatus { eGameStatus_Running = 0, eGameStatus_Winner = 1, eGameStatus_Tie = 2, eGameStatus_Force32 = 0x7fffffff } eGameStatus;
typedef enum ePieceType { ePieceType_Null = 0, ePieceType_Reg = 1, ePieceType_King = 2, ePieceType_Force32 = 0x7fffffff } ePieceType;
typedef enum eGameType {
  eGameType_Undefined = 0,
  eGameType_Single0 = 1, eGameType_Single1 = 2, eGameType_Single2 = 3, eGameType_Single3 = 4, eGameType_Single4 = 5,
  eGameType_Single = 7,   /* mask: any bot game */
  eGameType_Local = 8,
  eGameType_Online = 16,
  eGameType_Spectate = 24,
  eGameType_Multi = 56,   /* mask: any game between people */
  eGameType_Force32 = 0x7fffffff
} eGameType;

typedef enum ZKError {
  ZK_OK = 0,
  ZK_ERR_NULL_ARGUMENT = 1,  /* a required pointer was NULL */
  ZK_ERR_BAD_ARGUMENT = 2,   /* a value out of its range (level, colour, square, mode) */
  ZK_ERR_ILLEGAL_MOVE = 3,   /* the move is not one of the legal moves of the position */
  ZK_ERR_GAME_OVER = 4,      /* the position has no move to make (game finished or no legal move) */
  ZK_ERR_MOVE_FULL = 5,      /* ZKMove_add on a move that already holds ZK_MOVE_MAX_BLOCKS squares */
  ZK_ERR_NO_MEMORY = 6
} ZKError;

/* English text of an error code; never NULL, static storage. */
const char* ZKError_message(ZKError code);

typedef struct ZKBoard {
  uint64_t whitePieces;
  uint64_t blackPieces;
  uint64_t kingPieces;
} ZKBoard;

typedef struct ZKGameMode {
  eGameType gameType;
  eColor color;       /* the local player's side */
  uint16_t timeLimit; /* seconds per turn, 0 for none */
} ZKGameMode;

/*
 * `turn` counts plies from 0; White moves on even plies, Black on odd ones. `tie` holds
 * the draw counters; its encoding is described at ZK_TIE_* below.
 */
typedef struct ZKGameState {
  ZKBoard board;
  ZKGameMode mode;
  eGameStatus status;
  int32_t turn;
  int32_t tie;
} ZKGameState;

/*
 * Draw counters kept in ZKGameState.tie, in plies (one move of one side):
 *   bits 0-7   ZK_TIE_KING_PLIES: successive king moves without a capture, by either side;
 *              a man move or any capture resets it. ZK_TIE_KING_LIMIT (20 moves each) draws.
 *   bits 8-15  ZK_TIE_ENDGAME_PLIES: moves played in a small ending against a lone king
 *              without a capture or a change of ending; a capture or a change resets it.
 *              Three pieces or fewer with at least one king against a lone king draws at
 *              ZK_TIE_ENDGAME_LONG_LIMIT (16 moves each); two pieces or fewer against a
 *              lone king at ZK_TIE_ENDGAME_SHORT_LIMIT (5 moves each).
 * Other bits are zero. A state with tie 0 simply starts counting afresh.
 */
#define ZK_TIE_KING_PLIES_MASK 0x000000FF
#define ZK_TIE_KING_PLIES_SHIFT 0
#define ZK_TIE_ENDGAME_PLIES_MASK 0x0000FF00
#define ZK_TIE_ENDGAME_PLIES_SHIFT 8
#define ZK_TIE_KING_LIMIT 40
#define ZK_TIE_ENDGAME_LONG_LIMIT 32
#define ZK_TIE_ENDGAME_SHORT_LIMIT 10

/* A move: [start, destination] for a plain move, [start, captured1, landing1, ...] for a capture. */
#define ZK_MOVE_MAX_BLOCKS 64
typedef struct ZKMove {
  int32_t blocks[ZK_MOVE_MAX_BLOCKS];
  int32_t length;
} ZKMove;

typedef struct ZKMoveNode {
  ZKMove move;
  struct ZKMoveNode* link;
} ZKMoveNode;

typedef struct ZKMoveList {
  ZKMoveNode* head;
  ZKMoveNode* tail;
} ZKMoveList;

typedef struct ZKPiece {
  eColor color;
  ePieceType type;
} ZKPiece;

/* Owned mode Single0 + level (level 0..4) for the human's colour (White or Black); NULL on error. */
ZKGameMode* ZKGameMode_single(int32_t level, eColor color, ZKError* err);
void ZKGameMode_delete(ZKGameMode* mode);

/* Owned state at the start position, Running, turn 0, tie 0; NULL on error. */
ZKGameState* ZKGameState_new(const ZKGameMode* mode, ZKError* err);
/* Owned independent copy; NULL on error. */
ZKGameState* ZKGameState_copy(const ZKGameState* state, ZKError* err);
void ZKGameState_delete(ZKGameState* state);

/* Every legal move of the side to move, one per capture path, in engine order. Never NULL for
 * a valid state (an empty list when there is none, or when the game is not Running); NULL only
 * when `state` is NULL or memory runs out. */
ZKMoveList* ZKGameState_calculateMoves(const ZKGameState* state, ZKError* err);
void ZKMoveList_free(ZKMoveList* list);

/* Non-zero exactly when `move` is legal in `state`: its length and every block equal one
 * path of ZKGameState_calculateMoves. Malformed moves (bad squares, bad length) are simply
 * illegal (0, ZK_OK); a NULL state or move gives 0 and ZK_ERR_NULL_ARGUMENT. */
int32_t ZKGameState_validateMove(const ZKGameState* state, const ZKMove* move, ZKError* err);
/* Applies a legal move in place; returns ZK_OK or an error code and leaves `state` unchanged
 * (ZK_ERR_GAME_OVER when the state is not Running, ZK_ERR_ILLEGAL_MOVE for an illegal move).
 * Afterwards `turn` is one more; when the side now to move has no legal move, `status` is
 * Winner (the loser is to move); when a draw counter reaches its limit, `status` is Tie. */
ZKError ZKGameState_applyMove(ZKGameState* state, const ZKMove* move);
/* Side to move; eColor_Unknown for NULL. */
eColor ZKGameState_turnColor(const ZKGameState* state);
/* Owned piece on `index` (0..63), type Null when empty; NULL on error. */
ZKPiece* ZKGameState_pieceAtIndex(const ZKGameState* state, int32_t index, ZKError* err);
void ZKPiece_delete(ZKPiece* piece);

/* Owned best move for `side` on `board` at difficulty 0..4 with the default options, as one
 * capture path in the layout above. NULL with ZK_ERR_NULL_ARGUMENT for a NULL board,
 * ZK_ERR_BAD_ARGUMENT for a difficulty outside 0..4 or a side other than White or Black,
 * ZK_ERR_GAME_OVER when `side` has no legal move. An only move is answered at once. */
ZKMove* ZKBot_calculateBestMove(const ZKBoard* board, int32_t difficulty, eColor side, ZKError* err);

/* Search options. `timeBudgetMs` <= 0 means the level's default budget; `seed` 0 means
 * a seed from the system's random source. */
typedef struct ZKBotOptions {
  int32_t timeBudgetMs;
  uint64_t seed;
} ZKBotOptions;
ZKMove* ZKBot_calculateBestMoveWithOptions(const ZKBoard* board, int32_t difficulty, eColor side,
                                           const ZKBotOptions* options, ZKError* err);

eColor eColorCompliment(eColor color);

/* Owned empty move. */
ZKMove* ZKMove_new(ZKError* err);
/* Appends `square` to `move->blocks`; ZK_ERR_MOVE_FULL when full. */
ZKError ZKMove_add(ZKMove* move, int32_t square);
void ZKMove_delete(ZKMove* move);

#ifdef __cplusplus
}
#endif

#endif
