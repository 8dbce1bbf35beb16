/*
 * Exercises a game position as an immutable value over a shared engine record: copies point to one
 * record, and applying a move or loading a server position yields a new state and leaves the old
 * one as it was. Tests start either from a mode, which gives the opening position, or from a
 * hand-built record, which gives any position wanted. From there they follow the legal moves,
 * their application, the win and discard rules, the bot call with its threading, and the two ways
 * a position comes back from outside.
 */
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "rules/GameState.h"
#include "rules/MoveExtensions.h"
#include "rules/RulesErrors.h"

namespace {


ZKGameMode Mode(eGameType type, eColor color = eColor_White, uint16_t timeLimit = 0) { return {type, color, timeLimit}; }

// The record is zeroed first, so fields not passed in have a known value. This lets a test begin
// in the middle of a game or at its end.
ZKGameState Record(ZKBoard board, ZKGameMode mode, eGameStatus status, int32_t turn, int32_t tie = 0) {
  ZKGameState r{};
  r.board = board;
  r.mode = mode;
  r.status = status;
  r.turn = turn;
  r.tie = tie;
  return r;
}

// The one must be widened before the shift: squares go up to 63, and shifting a 32-bit int that
// far is undefined.
uint64_t Bit(int square) { return uint64_t{1} << square; }

TEST(GameState, NewGameStartsAtTheStartPosition) {
  GameState s(Mode(eGameType_Local));
  EXPECT_EQ(s.status(), eGameStatus_Running);
  EXPECT_EQ(s.state().turn, 0);
  EXPECT_EQ(s.turn(), eColor_White);
  EXPECT_EQ(s.mode().gameType, eGameType_Local);

  auto board = s.board();
  EXPECT_EQ(board[0].color, eColor_White);
  EXPECT_EQ(board[0].type, ePieceType_Reg);
  EXPECT_EQ(board[1].type, ePieceType_Null);
  EXPECT_EQ(board[27].type, ePieceType_Null);
  EXPECT_EQ(board[63].color, eColor_Black);
  EXPECT_EQ(board[63].type, ePieceType_Reg);
  int pieces = 0;
  // Each comparison adds 0 or 1, so this counts the occupied squares: twelve men a side make 24.
  for (const ZKPiece& p : board) pieces += p.type != ePieceType_Null;
  EXPECT_EQ(pieces, 24);
}

TEST(GameState, CopiesShareOneRecordThatOutlivesTheOriginal) {
  auto original = std::make_optional<GameState>(Mode(eGameType_Local));
  GameState copy = *original;
  // Comparing addresses shows that the copy shares the record and does not duplicate it.
  EXPECT_EQ(&copy.state(), &original->state());
  original.reset();
  EXPECT_EQ(copy.state().turn, 0);
  // The seven opening moves come from the front row: the man on 16 stands at the edge and has one
  // step, those on 18, 20 and 22 have two each.
  EXPECT_EQ(copy.AvailableMoveList().size(), 7u);
}

TEST(GameState, AvailableMovesAreTheLegalOnesInEngineOrder) {
  GameState s(Mode(eGameType_Local));
  std::vector<Move> moves = s.AvailableMoveList();
  ASSERT_EQ(moves.size(), 7u);

  ZKError err = ZK_OK;
  // Asks the engine directly, so the wrapper's list is checked against its source and not against
  // itself.
  ZKMoveListPtr list(ZKGameState_calculateMoves(&s.state(), &err));
  ASSERT_TRUE(list);
  std::size_t i = 0;
  for (const ZKMoveNode* node = list->head; node != nullptr; node = node->link, ++i) {
    // Stops before moves is indexed past its end if the engine lists more; the count after the
    // loop catches the opposite case.
    ASSERT_LT(i, moves.size());
    EXPECT_EQ(MoveExtensions::ToLogic(moves[i])->length, node->move.length);
    EXPECT_EQ(MoveExtensions::ToGame(node->move), moves[i]);
  }
  EXPECT_EQ(i, moves.size());
  for (const Move& m : moves) {
    EXPECT_TRUE(s.Validate(m)) << m.ToString();
    EXPECT_FALSE(m.appetite());
  }
}

// Validate answers false even for input that the conversion to the engine form rejects by
// throwing, so callers can pass it any move without catching errors.
TEST(GameState, ValidateRefusesIllegalAndMalformedMoves) {
  GameState s(Mode(eGameType_Local));
  EXPECT_FALSE(s.Validate(Move(Block(16), {Step(Block(34))})));         // two rows at once
  EXPECT_FALSE(s.Validate(Move(Block(41), {Step(Block(32))})));         // Black is not to move
  EXPECT_FALSE(s.Validate(Move{Block(16)}));                           // no steps
  EXPECT_FALSE(s.Validate(Move(Block(99), {Step(Block(-4))})));        // off the board
  Move huge{Block(16)};
  for (int i = 0; i < 40; ++i) huge.steps.emplace_back(Block(34), Block(25));
  EXPECT_FALSE(s.Validate(huge));                                      // longer than any engine move
}

TEST(GameState, ApplyYieldsTheNextPositionInTheSameMode) {
  for (eGameType type : {eGameType_Single0, eGameType_Single2, eGameType_Single4, eGameType_Local,
                         eGameType_Online, eGameType_Spectate}) {
    SCOPED_TRACE(type);
    // Black and 15 differ from the helper's defaults, so a mode rebuilt from defaults would show
    // up in the time limit below.
    GameState before(Mode(type, eColor_Black, 15));
    Move move = before.AvailableMoveList().front();
    GameState after = before.Apply(move);

    EXPECT_EQ(after.state().turn, 1);
    // The side to move follows from the turn count: White at 0, Black at 1.
    EXPECT_EQ(after.turn(), eColor_Black);
    EXPECT_EQ(after.mode().gameType, type);
    EXPECT_EQ(after.mode().timeLimit, 15);
    EXPECT_NE(after.state().board.whitePieces, before.state().board.whitePieces);
    // The position applied on is untouched.
    EXPECT_EQ(before.state().turn, 0);
    EXPECT_TRUE(before.Validate(move));
  }
}

TEST(GameState, IllegalMoveFailsAndChangesNothing) {
  GameState s(Mode(eGameType_Single1));
  Move illegal(Block(16), {Step(Block(34))});
  try {
    (void)s.Apply(illegal);
    FAIL() << "no error";
  } catch (const ArgumentOutOfRangeError& e) {
    EXPECT_EQ(e.paramName(), "move");
    // The error carries the offending move itself, so a handler can report it without having kept
    // a copy.
    EXPECT_EQ(e.actualValue(), illegal);
    EXPECT_STREQ(e.what(), "invalid move given");
  }
  EXPECT_EQ(s.state().turn, 0);
}

TEST(GameState, CapturingTheLastPieceWinsAndTheLoserIsToMove) {
  // White man on 18 (2,2), lone black man on 27 (3,3): White takes it, landing on 36.
  for (eColor local : {eColor_White, eColor_Black}) {
    GameState s(Record({Bit(18), Bit(27), 0}, Mode(eGameType_Local, local), eGameStatus_Running, 0));
    ASSERT_EQ(s.turn(), eColor_White);
    Move capture(Block(18), {Step(Block(36), Block(27))});
    // The man on 18 could also step to the empty 25, yet the capture is the sole legal move:
    // taking is compulsory.
    ASSERT_EQ(s.AvailableMoveList(), std::vector<Move>{capture});
    GameState won = s.Apply(capture);
    EXPECT_EQ(won.status(), eGameStatus_Winner);
    EXPECT_EQ(won.turn(), eColor_Black);
    // The turn has passed to Black, who has no pieces left. In a won game the side to move is the
    // loser, so the local player has lost exactly when playing Black.
    EXPECT_EQ(won.isLost(), local == eColor_Black);
    EXPECT_FALSE(won.shouldBeDiscarded());
    EXPECT_TRUE(won.AvailableMoveList().empty());
  }
}

// Leaving a running game counts as a loss for either colour, whoever is to move. Code that wants
// to know whether a game was really decided must look at the status as well.
TEST(GameState, RunningGameCountsAsLost) {
  for (eColor local : {eColor_White, eColor_Black}) {
    GameState s(Mode(eGameType_Single0, local));
    EXPECT_TRUE(s.isLost());
    EXPECT_TRUE(s.Apply(s.AvailableMoveList().front()).isLost());
  }
}

TEST(GameState, ShouldBeDiscarded) {
  struct Case {
    eGameStatus status;
    int32_t turn;
    bool discard;
  };
  const ZKBoard board{Bit(0) | Bit(2), Bit(61), 0};
  // A tie is discarded at any turn shown and a won game at none. For a running game the turn
  // decides: 5 is still discarded, 6 is kept.
  for (const Case& c : std::vector<Case>{{eGameStatus_Tie, 0, true},
                                         {eGameStatus_Tie, 57, true},
                                         {eGameStatus_Running, 0, true},
                                         {eGameStatus_Running, 5, true},
                                         {eGameStatus_Running, 6, false},
                                         {eGameStatus_Running, 31, false},
                                         {eGameStatus_Winner, 3, false},
                                         {eGameStatus_Winner, 40, false}}) {
    GameState s(Record(board, Mode(eGameType_Single1), c.status, c.turn));
    EXPECT_EQ(s.shouldBeDiscarded(), c.discard) << "status " << c.status << " turn " << c.turn;
  }
}

TEST(GameState, BotIsAskedAtTheLevelOfTheGame) {
  struct Call {
    // The initial values match no real level or side, so the checks below fail if the function is
    // not called at all.
    int32_t difficulty = -1;
    eColor side = eColor_Unknown;
  };
  for (int32_t level = 0; level <= 4; ++level) {
    SCOPED_TRACE(level);
    // Adding the level to the first single-player type relies on those enumerators being
    // consecutive; Single0 + 3 must be the type for level 3.
    GameState s(Mode(static_cast<eGameType>(eGameType_Single0 + level), eColor_Black));
    Call call;
    // The supplied function takes the place of the default bot call. It records its arguments,
    // then still runs the real bot, so the returned move can be validated.
    Move best = s.CalculateBestMove(eColor_White, [&call](const ZKBoard* b, int32_t d, eColor side, ZKError* err) {
      call = {d, side};
      ZKBotOptions options{50, 1};
      return ZKBot_calculateBestMoveWithOptions(b, d, side, &options, err);
    });
    EXPECT_EQ(call.difficulty, level);
    EXPECT_EQ(call.side, eColor_White);
    EXPECT_TRUE(s.Validate(best)) << best.ToString();
  }
}

TEST(GameState, BotWorkerKeepsItsOwnHoldOnThePosition) {
  auto mainHold = std::make_optional<GameState>(Mode(eGameType_Single4, eColor_Black));
  std::optional<Move> best;
  // The copy is made in the capture on the main thread, before the worker starts, so the worker
  // does not touch mainHold and keeps the shared record alive by itself.
  std::thread worker([position = *mainHold, &best] {
    best = position.CalculateBestMove(eColor_White, [](const ZKBoard* b, int32_t d, eColor side, ZKError* err) {
      ZKBotOptions options{100, 7};
      return ZKBot_calculateBestMoveWithOptions(b, d, side, &options, err);
    });
  });
  // The main thread moves on and lets go of the position while the bot still reads it.
  GameState next = mainHold->Apply(mainHold->AvailableMoveList().front());
  mainHold.reset();
  // Joining must come before best is read: the worker writes it without a lock, and the join
  // orders that write before the checks.
  worker.join();
  ASSERT_TRUE(best);
  // The first hold is gone by now, so an identical opening position is built to judge the move.
  EXPECT_TRUE(GameState(Mode(eGameType_Single4, eColor_Black)).Validate(*best)) << best->ToString();
  EXPECT_EQ(next.turn(), eColor_Black);
}

TEST(GameState, BotRefusesAGameWithoutALevel) {
  GameState s(Mode(eGameType_Local));
  try {
    (void)s.CalculateBestMove(eColor_White);
    FAIL() << "no error";
  } catch (const ZepLogicError& e) {
    EXPECT_EQ(e.code(), ZK_ERR_BAD_ARGUMENT);
  }
}

// Current is declared before state because state is initialised from it. The draw counter of 6 is
// deliberately nonzero, so that its reset in a loaded state can be seen.
class LoadServerPosition : public ::testing::Test {
 protected:
  // A position some moves into an online game, with draw counters running.
  ZKGameState current = Record({Bit(0) | Bit(18) | Bit(20), Bit(45) | Bit(61), Bit(61)},
                               Mode(eGameType_Online, eColor_Black, 30), eGameStatus_Running, 14, 6);
  GameState state{current};

  // Mirrors the current record in the server's form, which gives each test a message without
  // differences to start from.
  GameState::Serialized Same() const {
    GameState::Serialized s;
    s.status = current.status;
    s.turn = current.turn;
    s.board = {current.board.whitePieces, current.board.blackPieces, current.board.kingPieces};
    return s;
  }
};

// An empty result means that the server reported what is already held, even though the local draw
// counter is running.
TEST_F(LoadServerPosition, SamePositionGivesNothing) { EXPECT_FALSE(state.Load(Same()).has_value()); }

TEST_F(LoadServerPosition, AnyChangedFieldGivesANewStateInTheCurrentMode) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*change)(GameState::Serialized&);
  };
  for (const Case& c : std::vector<Case>{
           {"turn", [](GameState::Serialized& s) { s.turn += 1; }},
           {"status", [](GameState::Serialized& s) { s.status = eGameStatus_Winner; }},
           {"white", [](GameState::Serialized& s) { s.board.whitePieces ^= Bit(18) | Bit(27); }},
           {"black", [](GameState::Serialized& s) { s.board.blackPieces ^= Bit(45); }},
           {"kings", [](GameState::Serialized& s) { s.board.kingPieces |= Bit(0); }},
       }) {
    SCOPED_TRACE(c.name);
    // Starts afresh for each case, so exactly one field differs and Load has to notice that one.
    // For white, the XOR clears 18 and sets 27, which moves a man.
    GameState::Serialized s = Same();
    c.change(s);
    std::optional<GameState> loaded = state.Load(s);
    ASSERT_TRUE(loaded);
    const ZKGameState& r = loaded->state();
    EXPECT_EQ(r.tie, 0);
    EXPECT_EQ(r.turn, s.turn);
    EXPECT_EQ(static_cast<int32_t>(r.status), s.status);
    EXPECT_EQ(r.board.whitePieces, s.board.whitePieces);
    EXPECT_EQ(r.board.blackPieces, s.board.blackPieces);
    EXPECT_EQ(r.board.kingPieces, s.board.kingPieces);
    EXPECT_EQ(r.mode.gameType, eGameType_Online);
    EXPECT_EQ(r.mode.color, eColor_Black);
    EXPECT_EQ(r.mode.timeLimit, 30);
    // A changed position gets a record of its own, so holders of the old state are not affected.
    EXPECT_NE(&r, &state.state());
  }
}

// The status arrives as a plain integer, so values outside the known ones must be caught before
// they are used as an eGameStatus.
TEST_F(LoadServerPosition, UnknownStatusIsRefused) {
  for (int32_t status : {-50, 3}) {
    GameState::Serialized s = Same();
    s.status = status;
    EXPECT_THROW((void)state.Load(s), std::invalid_argument) << status;
  }
}

TEST(GameState, SavedGameTextRestoresAPlayablePosition) {
  GameState s(Mode(eGameType_Single2, eColor_White, 10));
  // One move is played first, so the saved text must carry a position and turn that a new game
  // would not have.
  s = s.Apply(s.AvailableMoveList().back());
  std::optional<ZKGameState> record = GameState::Deserialize(GameState::Serialize(s.state()));
  ASSERT_TRUE(record);
  GameState restored(*record);
  EXPECT_EQ(restored.turn(), s.turn());
  // Legal moves depend on both the board and the side to move, so equal lists show that the
  // restored game can be played on from the same point.
  EXPECT_EQ(restored.AvailableMoveList(), s.AvailableMoveList());
}

}  // namespace
