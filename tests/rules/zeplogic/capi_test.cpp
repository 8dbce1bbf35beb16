// The C interface: records, errors, validation, game end and the draw counters.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "rules/zeplogic/zeplogic.h"
#include "test_util.h"

namespace {

using testutil::ParseMove;
using testutil::Sq;
using testutil::ToZK;

// The move stays alive until the end of the full expression that uses it.
const ZKMove* Ptr(const ZKMove& m) { return &m; }

// Compares field by field because memcmp would also look at any padding bytes, whose contents are
// not defined.
bool SameState(const ZKGameState& a, const ZKGameState& b) {
  return a.board.whitePieces == b.board.whitePieces && a.board.blackPieces == b.board.blackPieces &&
         a.board.kingPieces == b.board.kingPieces && a.mode.gameType == b.mode.gameType &&
         a.mode.color == b.mode.color && a.mode.timeLimit == b.mode.timeLimit && a.status == b.status &&
         a.turn == b.turn && a.tie == b.tie;
}

// A Setup lists White's men, White's kings, Black's men, Black's kings and the side to move. The
// side becomes turn 0 or 1, since the engine takes the colour to move from the turn's parity.
ZKGameState StateFrom(const testutil::Setup& s) {
  const zk::Position p = testutil::Build(s);
  return testutil::StateOf(p, p.toMove == zk::White ? 0 : 1);
}

// The tie field packs two counters into one integer: plies of king moves without a capture, and
// plies spent in a small ending. The mask must come before the shift, or the other counter's bits
// would leak in.
int KingPlies(const ZKGameState& s) { return (s.tie & ZK_TIE_KING_PLIES_MASK) >> ZK_TIE_KING_PLIES_SHIFT; }
int EndingPlies(const ZKGameState& s) { return (s.tie & ZK_TIE_ENDGAME_PLIES_MASK) >> ZK_TIE_ENDGAME_PLIES_SHIFT; }

TEST(CRecords, SingleModeAndItsBadArguments) {
  // The slot starts with an error so that reading ZK_OK afterwards proves the call wrote it.
  // Failing calls below start from ZK_OK for the same reason.
  ZKError err = ZK_ERR_NO_MEMORY;
  ZKGameMode* mode = ZKGameMode_single(2, eColor_Black, &err);
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(err, ZK_OK);
  EXPECT_EQ(mode->gameType, eGameType_Single2);
  EXPECT_EQ(mode->color, eColor_Black);
  EXPECT_EQ(mode->timeLimit, 0);
  ZKGameMode_delete(mode);

  struct Bad {
    int32_t level;
    eColor color;
  };
  // Levels run from 0 to 4, so -1 and 5 are the nearest bad ones. The cast makes a colour value
  // outside the enum's names, as a C caller could pass.
  for (const Bad& b : {Bad{-1, eColor_White}, Bad{5, eColor_White}, Bad{0, eColor_Unknown}, Bad{0, static_cast<eColor>(3)}}) {
    err = ZK_OK;
    EXPECT_EQ(ZKGameMode_single(b.level, b.color, &err), nullptr);
    EXPECT_EQ(err, ZK_ERR_BAD_ARGUMENT);
  }
  EXPECT_EQ(ZKGameMode_single(9, eColor_White, nullptr), nullptr);  // no error slot is fine
}

TEST(CRecords, NewStateCopyAndNullArguments) {
  const ZKGameMode mode{eGameType_Local, eColor_White, 30};
  ZKError err = ZK_ERR_NO_MEMORY;
  ZKGameState* s = ZKGameState_new(&mode, &err);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(err, ZK_OK);
  const zk::Position start = zk::StartPosition();
  EXPECT_EQ(s->board.whitePieces, start.white);
  EXPECT_EQ(s->board.blackPieces, start.black);
  EXPECT_EQ(s->board.kingPieces, 0u);
  EXPECT_EQ(s->status, eGameStatus_Running);
  EXPECT_EQ(s->turn, 0);
  EXPECT_EQ(s->tie, 0);
  EXPECT_EQ(s->mode.timeLimit, 30);
  EXPECT_EQ(ZKGameState_turnColor(s), eColor_White);

  ZKGameState* c = ZKGameState_copy(s, &err);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(SameState(*s, *c));
  // Moving on the copy and then comparing shows that the two states share no storage. Both have to
  // be deleted separately.
  ASSERT_EQ(ZKGameState_applyMove(c, Ptr(ToZK(ParseMove("c3-d4")))), ZK_OK);
  EXPECT_FALSE(SameState(*s, *c)) << "a copy is independent";
  EXPECT_EQ(ZKGameState_turnColor(c), eColor_Black);
  ZKGameState_delete(c);
  ZKGameState_delete(s);

  err = ZK_OK;
  EXPECT_EQ(ZKGameState_new(nullptr, &err), nullptr);
  EXPECT_EQ(err, ZK_ERR_NULL_ARGUMENT);
  err = ZK_OK;
  EXPECT_EQ(ZKGameState_copy(nullptr, &err), nullptr);
  EXPECT_EQ(err, ZK_ERR_NULL_ARGUMENT);
  err = ZK_OK;
  EXPECT_EQ(ZKGameState_calculateMoves(nullptr, &err), nullptr);
  EXPECT_EQ(err, ZK_ERR_NULL_ARGUMENT);
  // This function has no error slot, so eColor_Unknown is its only way to report a null state.
  EXPECT_EQ(ZKGameState_turnColor(nullptr), eColor_Unknown);
  EXPECT_EQ(ZKGameState_applyMove(nullptr, nullptr), ZK_ERR_NULL_ARGUMENT);
  // Deleting null does nothing, as with free, so callers can clean up after a failed call without
  // checking first.
  ZKMoveList_free(nullptr);
  ZKGameState_delete(nullptr);
  ZKMove_delete(nullptr);
  ZKPiece_delete(nullptr);
  ZKGameMode_delete(nullptr);
}

TEST(CRecords, PieceAtIndex) {
  const ZKGameState s = StateFrom({{"c3"}, {"e5"}, {"d6"}, {"h8"}, zk::White});
  struct Want {
    const char* sq;
    eColor color;
    ePieceType type;
  };
  // An empty square still returns a piece record, with unknown colour and null type, which the
  // caller must delete. A null result is kept for errors such as an index outside 0..63.
  for (const Want& w : {Want{"c3", eColor_White, ePieceType_Reg}, Want{"e5", eColor_White, ePieceType_King},
                        Want{"d6", eColor_Black, ePieceType_Reg}, Want{"h8", eColor_Black, ePieceType_King},
                        Want{"a1", eColor_Unknown, ePieceType_Null}}) {
    ZKError err = ZK_ERR_NO_MEMORY;
    ZKPiece* p = ZKGameState_pieceAtIndex(&s, Sq(w.sq), &err);
    ASSERT_NE(p, nullptr) << w.sq;
    EXPECT_EQ(err, ZK_OK);
    EXPECT_EQ(p->color, w.color) << w.sq;
    EXPECT_EQ(p->type, w.type) << w.sq;
    ZKPiece_delete(p);
  }
  for (int32_t bad : {-1, 64, 1000}) {
    ZKError err = ZK_OK;
    EXPECT_EQ(ZKGameState_pieceAtIndex(&s, bad, &err), nullptr);
    EXPECT_EQ(err, ZK_ERR_BAD_ARGUMENT);
  }
  ZKError err = ZK_OK;
  EXPECT_EQ(ZKGameState_pieceAtIndex(nullptr, 0, &err), nullptr);
  EXPECT_EQ(err, ZK_ERR_NULL_ARGUMENT);
}

TEST(CRecords, ColoursMovesAndMessages) {
  EXPECT_EQ(eColorCompliment(eColor_White), eColor_Black);
  EXPECT_EQ(eColorCompliment(eColor_Black), eColor_White);
  EXPECT_EQ(eColorCompliment(eColor_Unknown), eColor_Unknown);

  ZKError err = ZK_ERR_NO_MEMORY;
  ZKMove* m = ZKMove_new(&err);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(err, ZK_OK);
  EXPECT_EQ(m->length, 0);
  // Fills the move to its capacity. The next add must report a full move and leave the length
  // alone, or a later reader would run past the array.
  for (int i = 0; i < ZK_MOVE_MAX_BLOCKS; ++i) ASSERT_EQ(ZKMove_add(m, i), ZK_OK);
  EXPECT_EQ(m->length, ZK_MOVE_MAX_BLOCKS);
  EXPECT_EQ(m->blocks[ZK_MOVE_MAX_BLOCKS - 1], ZK_MOVE_MAX_BLOCKS - 1);
  EXPECT_EQ(ZKMove_add(m, 5), ZK_ERR_MOVE_FULL);
  EXPECT_EQ(m->length, ZK_MOVE_MAX_BLOCKS);
  // The length is a public field that a caller can spoil. With -3 an unchecked add would write in
  // front of the array, so it must be refused before it is used as an index.
  m->length = -3;
  EXPECT_EQ(ZKMove_add(m, 5), ZK_ERR_BAD_ARGUMENT);
  ZKMove_delete(m);
  EXPECT_EQ(ZKMove_add(nullptr, 1), ZK_ERR_NULL_ARGUMENT);

  for (int code = 0; code <= 7; ++code) {
    const char* text = ZKError_message(static_cast<ZKError>(code));
    ASSERT_NE(text, nullptr);
    EXPECT_GT(std::strlen(text), 0u);
  }
}

TEST(CMoveList, StartPositionAndFinishedGames) {
  ZKGameState s = testutil::StateOf(zk::StartPosition(), 0);
  // The four men on the third row give seven moves: a3 has one, as it stands on the edge, and c3,
  // e3 and g3 have two each.
  EXPECT_EQ(testutil::CListPaths(s).size(), 7u);
  // Only the status changes and the board still has moves, so it is the status alone that empties
  // the list. Applying reports the finished game instead of an illegal move.
  for (eGameStatus st : {eGameStatus_Winner, eGameStatus_Tie}) {
    s.status = st;
    EXPECT_TRUE(testutil::CListPaths(s).empty());
    EXPECT_EQ(ZKGameState_validateMove(&s, Ptr(ToZK(ParseMove("c3-d4"))), nullptr), 0);
    EXPECT_EQ(ZKGameState_applyMove(&s, Ptr(ToZK(ParseMove("c3-d4")))), ZK_ERR_GAME_OVER);
  }
}

// A long capture: the list holds every path; only a whole path in the exact layout is legal.
TEST(CValidate, ExactPathsOnlyAndMalformedMovesAreJustIllegal) {
  // The four black men form a ring around d5, no, the man on c3 can go round it either way and
  // come back to c3, which gives two paths with the same captures.
  const ZKGameState s = StateFrom({{"c3"}, {}, {"d4", "b4", "d6", "b6"}, {}, zk::White});
  const std::vector<reference::Blocks> list = testutil::CListPaths(s);
  ASSERT_EQ(list.size(), 2u);
  for (const auto& m : list) {
    ZKError err = ZK_ERR_NO_MEMORY;
    EXPECT_EQ(ZKGameState_validateMove(&s, Ptr(ToZK(m)), &err), 1);
    EXPECT_EQ(err, ZK_OK);
  }
  // The layout is the start square followed by pairs of captured and landing squares, so four
  // captures take 1 + 2 * 4 = 9 blocks.
  const reference::Blocks legal = ParseMove("c3:d4:e5:d6:c7:b6:a5:b4:c3");
  std::vector<reference::Blocks> bad = {
      {},
      {Sq("c3")},
      ParseMove("c3:d4:e5"),                    // stops before the longest sequence
      ParseMove("c3:d4:e5:d6:c7:b6:a5:b4"),     // last pair cut short
      ParseMove("c3:d4:e5:d6:c7:b6:a5:b4:c3:d4"),  // one block too many
      ParseMove("c3-d4"),
      ParseMove("c3:d6:e5:d4:c7:b6:a5:b4:c3"),  // captures listed in the wrong places
      {-1, 27, 36},
      {64, 65},
      {Sq("c3"), 1000, -1000, 7, 8},
  };
  // A malformed move is an answer of "not legal", not an error: the result is 0 while the code
  // stays ZK_OK. Only null arguments set an error.
  for (const auto& b : bad) {
    ZKError err = ZK_ERR_NO_MEMORY;
    EXPECT_EQ(ZKGameState_validateMove(&s, Ptr(ToZK(b)), &err), 0) << testutil::FormatMove(b);
    EXPECT_EQ(err, ZK_OK);
  }
  // The blocks stay those of a legal move and only the length is spoiled, so the refusal must come
  // from the length. It has to be checked before any block is read, since 1 << 30 would run far
  // outside the array.
  ZKMove lengths = ToZK(legal);
  for (int32_t len : {-1, -1000, ZK_MOVE_MAX_BLOCKS + 1, 1 << 30}) {
    lengths.length = len;
    EXPECT_EQ(ZKGameState_validateMove(&s, &lengths, nullptr), 0) << len;
    ZKGameState copy = s;
    EXPECT_EQ(ZKGameState_applyMove(&copy, &lengths), ZK_ERR_ILLEGAL_MOVE);
  }
  ZKError err = ZK_OK;
  EXPECT_EQ(ZKGameState_validateMove(&s, nullptr, &err), 0);
  EXPECT_EQ(err, ZK_ERR_NULL_ARGUMENT);
  err = ZK_OK;
  EXPECT_EQ(ZKGameState_validateMove(nullptr, &lengths, &err), 0);
  EXPECT_EQ(err, ZK_ERR_NULL_ARGUMENT);
}

TEST(CApply, IllegalMoveLeavesTheStateUnchanged) {
  ZKGameState s = testutil::StateOf(zk::StartPosition(), 0);
  // A tie that is not zero makes an unwanted reset of the counters visible in the comparison.
  s.tie = 3;
  const ZKGameState before = s;
  EXPECT_EQ(ZKGameState_applyMove(&s, Ptr(ToZK(ParseMove("c3-c4")))), ZK_ERR_ILLEGAL_MOVE);
  // This would be a good opening move for Black, but White is to move, so the side is checked as
  // well as the path.
  EXPECT_EQ(ZKGameState_applyMove(&s, Ptr(ToZK(ParseMove("d6-c5")))), ZK_ERR_ILLEGAL_MOVE);
  EXPECT_EQ(ZKGameState_applyMove(&s, nullptr), ZK_ERR_NULL_ARGUMENT);
  EXPECT_TRUE(SameState(s, before));
}

TEST(CApply, CaptureRemovesPiecesAndLastCaptureWins) {
  ZKGameState s = StateFrom({{"c3"}, {}, {"d4", "b4", "d6", "b6"}, {}, zk::White});
  // Takes the ring in the other direction. The man ends where it began, so clearing the start
  // square after setting the landing square would wrongly remove it.
  ASSERT_EQ(ZKGameState_applyMove(&s, Ptr(ToZK(ParseMove("c3:b4:a5:b6:c7:d6:e5:d4:c3")))), ZK_OK);
  EXPECT_EQ(s.board.whitePieces, uint64_t{1} << Sq("c3"));
  EXPECT_EQ(s.board.blackPieces, 0u);
  EXPECT_EQ(s.status, eGameStatus_Winner);
  EXPECT_EQ(s.turn, 1);
  EXPECT_EQ(ZKGameState_turnColor(&s), eColor_Black) << "the loser is to move";
}

TEST(CApply, SideLeftWithoutMovesLoses) {
  // Black's man on a5 is stuck behind b4 with c3 covering the jump.
  ZKGameState s = StateFrom({{"b4", "c3", "h2"}, {}, {"a5"}, {}, zk::White});
  // A waiting move far from the blocked man. The win has to be found by looking for the opponent's
  // replies after the move, since nothing was captured.
  ASSERT_EQ(ZKGameState_applyMove(&s, Ptr(ToZK(ParseMove("h2-g3")))), ZK_OK);
  EXPECT_EQ(s.status, eGameStatus_Winner);
  EXPECT_EQ(ZKGameState_turnColor(&s), eColor_Black);
  EXPECT_TRUE(testutil::CListPaths(s).empty());
}

TEST(CApply, CrownsOnlyWhereTheMoveEnds) {
  ZKGameState s = StateFrom({{"d6", "a1"}, {}, {"e7", "g7", "a7"}, {}, zk::White});
  // The man jumps e7 to reach f8 on the crowning row, then must go on over g7 to h6. It only
  // passes through f8, so it stays a man. Black's man on a7 is left to keep the game running.
  ASSERT_EQ(ZKGameState_applyMove(&s, Ptr(ToZK(ParseMove("d6:e7:f8:g7:h6")))), ZK_OK);
  ZKPiece* p = ZKGameState_pieceAtIndex(&s, Sq("h6"), nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->type, ePieceType_Reg);
  ZKPiece_delete(p);
  EXPECT_EQ(s.status, eGameStatus_Running);
}

// Plays `cycle` round and round, checking the status after every ply.
void PlayCycle(ZKGameState& s, const std::vector<std::string>& cycle, int plies, int tieAt) {
  for (int ply = 1; ply <= plies; ++ply) {
    // Plies count from 1 and the list from 0, hence the subtraction. With a cycle of four, ply 5
    // plays the first move again.
    const std::string& text = cycle[static_cast<size_t>(ply - 1) % cycle.size()];
    ASSERT_EQ(ZKGameState_applyMove(&s, Ptr(ToZK(ParseMove(text)))), ZK_OK) << "ply " << ply << " " << text;
    // Checks both sides of the limit: a draw one ply early fails as surely as one that comes late.
    // An ASSERT here leaves only this helper, so the caller's later checks still run.
    ASSERT_EQ(s.status, ply < tieAt ? eGameStatus_Running : eGameStatus_Tie) << "ply " << ply;
  }
}

// Both kings step out and back, so the board repeats after four plies and the cycle can go on for
// as long as a test needs.
const std::vector<std::string> kShuffle = {"a1-b2", "h2-g1", "b2-a1", "g1-h2"};

TEST(CDraws, KingMovesWithoutCaptureDrawAfterTwentyEach) {
  // Two kings a side keep this out of the small endings, whose shorter limits would end the game
  // first. The extra kings on a7 and b8 never move.
  ZKGameState s = StateFrom({{}, {"a1", "a7"}, {}, {"h2", "b8"}, zk::White});
  PlayCycle(s, kShuffle, ZK_TIE_KING_LIMIT, ZK_TIE_KING_LIMIT);
  EXPECT_EQ(KingPlies(s), ZK_TIE_KING_LIMIT);
  EXPECT_EQ(s.turn, ZK_TIE_KING_LIMIT);
}

TEST(CDraws, ThreePiecesWithAKingAgainstALoneKingDrawAfterSixteenEach) {
  // White's two men stand still while the kings shuffle, so the material that selects the longer
  // ending limit stays the same throughout.
  ZKGameState s = StateFrom({{"a3", "c1"}, {"a1"}, {}, {"h2"}, zk::White});
  PlayCycle(s, kShuffle, ZK_TIE_ENDGAME_LONG_LIMIT, ZK_TIE_ENDGAME_LONG_LIMIT);
  EXPECT_EQ(EndingPlies(s), ZK_TIE_ENDGAME_LONG_LIMIT);
}

TEST(CDraws, TwoPiecesAgainstALoneKingDrawAfterFiveEach) {
  // One king each is enough to fall under the short limit.
  ZKGameState s = StateFrom({{}, {"a1"}, {}, {"h2"}, zk::White});
  PlayCycle(s, kShuffle, ZK_TIE_ENDGAME_SHORT_LIMIT, ZK_TIE_ENDGAME_SHORT_LIMIT);
}

TEST(CDraws, ThreeMenAgainstALoneKingIsNoSmallEnding) {
  // White has three pieces but no king among them, so the ending counter stays at zero while the
  // king move is still counted.
  ZKGameState s = StateFrom({{"a3", "c1", "e1"}, {}, {}, {"h2"}, zk::Black});
  ASSERT_EQ(ZKGameState_applyMove(&s, Ptr(ToZK(ParseMove("h2-g1")))), ZK_OK);
  EXPECT_EQ(EndingPlies(s), 0);
  EXPECT_EQ(KingPlies(s), 1);
}

TEST(CDraws, ManMovesAndCapturesResetTheCounters) {
  ZKGameState s = StateFrom({{"a3", "c1"}, {"a1"}, {}, {"h2"}, zk::White});
  // Sets the king counter one ply short of its limit, so the next king move draws while a man move
  // starts the count again.
  s.tie = (ZK_TIE_KING_LIMIT - 1) << ZK_TIE_KING_PLIES_SHIFT;
  ZKGameState man = s;
  ASSERT_EQ(ZKGameState_applyMove(&man, Ptr(ToZK(ParseMove("a3-b4")))), ZK_OK);
  EXPECT_EQ(man.status, eGameStatus_Running);
  EXPECT_EQ(KingPlies(man), 0);
  // A man move clears only the king counter. The material is still a small ending, so that counter
  // goes up to 1.
  EXPECT_EQ(EndingPlies(man), 1);
  ASSERT_EQ(ZKGameState_applyMove(&s, Ptr(ToZK(ParseMove("a1-b2")))), ZK_OK);
  EXPECT_EQ(s.status, eGameStatus_Tie) << "the fortieth king move";

  ZKGameState cap = StateFrom({{}, {"a1"}, {"c3", "h6"}, {"h2", "b8"}, zk::White});
  // Both counters start above zero so that clearing either one shows. Black keeps two kings and a
  // man against a lone king, which is again a small ending, yet the capture itself is not counted
  // and tie ends at exactly 0.
  cap.tie = ((ZK_TIE_KING_LIMIT - 1) << ZK_TIE_KING_PLIES_SHIFT) | (5 << ZK_TIE_ENDGAME_PLIES_SHIFT);
  ASSERT_EQ(ZKGameState_applyMove(&cap, Ptr(ToZK(ParseMove("a1:c3:d4")))), ZK_OK);
  EXPECT_EQ(cap.tie, 0);
  EXPECT_EQ(cap.status, eGameStatus_Running);
}

TEST(CApply, TurnWrapsWithoutOverflow) {
  ZKGameState s = testutil::StateOf(zk::StartPosition(), 0);
  s.turn = INT32_MAX - 1;  // even: White to move
  ASSERT_EQ(ZKGameState_applyMove(&s, Ptr(ToZK(ParseMove("c3-d4")))), ZK_OK);
  EXPECT_EQ(s.turn, INT32_MAX);
  // Adding one to INT32_MAX as a signed number is undefined, so the turn must wrap in another way.
  // The test fixes only what matters to play: after an odd turn the next one is White's.
  ASSERT_EQ(ZKGameState_applyMove(&s, Ptr(ToZK(ParseMove("d6-c5")))), ZK_OK);
  EXPECT_EQ(ZKGameState_turnColor(&s), eColor_White);
}

// Boards no game reaches (overlapping masks, light squares, dozens of pieces) and garbage
// moves must never crash or read out of bounds; whatever is listed must validate and apply.
TEST(CRobustness, ArbitraryBoardsAndMoves) {
  // The fixed seed makes a failing board come up again at the same value of i.
  std::mt19937_64 rng(2024);
  for (int i = 0; i < 3000; ++i) {
    ZKGameState s{};
    const int kind = i % 3;
    // A plain random word sets about half its bits, and combining words with & thins them out:
    // three leave about 8 of 64, two about 16. Kind 0 thus gives crowded, overlapping boards, and
    // kind 2 makes all pieces kings, where capture paths branch the most.
    s.board.whitePieces = kind == 0 ? rng() : rng() & rng() & rng();
    s.board.blackPieces = kind == 0 ? rng() : rng() & rng();
    s.board.kingPieces = kind == 2 ? ~uint64_t{0} : rng();
    // Takes values 0 to 3, where 3 is no known status, so the engine also meets states it would
    // never produce.
    s.status = static_cast<eGameStatus>(rng() % 4);
    s.turn = static_cast<int32_t>(rng());
    s.tie = static_cast<int32_t>(rng());
    ZKError err = ZK_ERR_NO_MEMORY;
    ZKMoveList* list = ZKGameState_calculateMoves(&s, &err);
    // Having no moves is an empty list with a null head, not a null list. The head belongs to the
    // list, so it is used before the list is freed.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(err, ZK_OK);
    if (list->head) {
      EXPECT_EQ(ZKGameState_validateMove(&s, &list->head->move, nullptr), 1);
      ZKGameState copy = s;
      EXPECT_EQ(ZKGameState_applyMove(&copy, &list->head->move), ZK_OK);
    }
    ZKMoveList_free(list);
    ZKMove junk{};
    // Lengths run from -3 to 66 and blocks from -8 to 71, which crosses the valid range at both
    // ends.
    junk.length = static_cast<int32_t>(rng() % 70) - 3;
    for (int b = 0; b < ZK_MOVE_MAX_BLOCKS; ++b) junk.blocks[b] = static_cast<int32_t>(rng() % 80) - 8;
    ZKGameState copy = s;
    // Validation and application must agree: a move refused by one fails in the other and leaves
    // the state as it was. The rare random move that is legal is skipped.
    if (ZKGameState_validateMove(&s, &junk, nullptr) == 0) {
      EXPECT_NE(ZKGameState_applyMove(&copy, &junk), ZK_OK);
      EXPECT_TRUE(SameState(copy, s));
    }
    for (int32_t sq = 0; sq < 64; ++sq) ZKPiece_delete(ZKGameState_pieceAtIndex(&s, sq, nullptr));
  }
}

}  // namespace
