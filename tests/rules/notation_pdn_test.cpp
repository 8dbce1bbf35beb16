// Square names, move notation and PDN records: the numbering of the squares, records
// written and read back to the same game, and text that is no record refused with its line.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rules/GameState.h"
#include "rules/Notation.h"
#include "rules/Pdn.h"

namespace {

// The mode given to both GameState and Pdn::Read below. Serialized states include the mode, so the
// comparisons of final positions hold only when the same one is used on both sides.
const ZKGameMode kLocal{eGameType_Local, eColor_White, 0};

// The one is 64 bits wide before it is shifted; a plain int could not reach the upper rows. The
// square must be on the board, because a shift of 64 or more is undefined.
uint64_t Bit(Block b) { return uint64_t{1} << b.index(); }

// Builds a running state from raw masks. An even turn means White moves and an odd one Black; the
// draw counter stays zero from the value initialisation.
ZKGameState Position(uint64_t white, uint64_t black, uint64_t kings, int32_t turn) {
  ZKGameState r{};
  r.board = ZKBoard{white, black, kings};
  r.mode = kLocal;
  r.status = eGameStatus_Running;
  r.turn = turn;
  return r;
}

// Numbers run along the dark squares from Black's back row, four to a row: (7 - row) * 4 + col / 2
// + 1. For c3, row 2 and column 2, that is 20 + 1 + 1 = 22.
TEST(Notation, SquaresAreNamedFromWhitesSideAndNumberedFromBlacks) {
  struct Case {
    Block square;
    const char* name;
    int number;
  };
  const Case cases[] = {
      {Block(0, 0), "a1", 29}, {Block(0, 6), "g1", 32}, {Block(7, 1), "b8", 1},  {Block(7, 7), "h8", 4},
      {Block(2, 2), "c3", 22}, {Block(3, 3), "d4", 18}, {Block(5, 1), "b6", 9},  {Block(1, 7), "h2", 28},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Notation::Square(c.square), c.name);
    EXPECT_EQ(Notation::PdnSquare(c.square), c.number) << c.name;
    // Asserted rather than expected, because the next line dereferences the optional.
    ASSERT_TRUE(Notation::FromPdnSquare(c.number)) << c.number;
    EXPECT_EQ(*Notation::FromPdnSquare(c.number), c.square) << c.number;
  }
  // Light squares and numbers outside 1..32 have no number / square.
  EXPECT_EQ(Notation::PdnSquare(Block(0, 1)), 0);
  // Row 8 column 0 has the parity of a dark square, so a colour check alone would let it through;
  // the range must be checked as well.
  EXPECT_EQ(Notation::PdnSquare(Block(8, 0)), 0);
  EXPECT_FALSE(Notation::FromPdnSquare(0));
  EXPECT_FALSE(Notation::FromPdnSquare(33));
  // Every playing square once.
  for (int n = 1; n <= 32; ++n) EXPECT_EQ(Notation::PdnSquare(*Notation::FromPdnSquare(n)), n);
}

TEST(Notation, MovesAndCapturesWithEveryLandingSquare) {
  const Move plain(Block(2, 2), {Step(Block(3, 3))});
  // A Step holds the landing square and then the captured one. This man jumps d4 to e5 and d6 to
  // c7; the written forms name only the landings, hence 22x15x6.
  const Move capture(Block(2, 2), {Step(Block(4, 4), Block(3, 3)), Step(Block(6, 2), Block(5, 3))});
  EXPECT_EQ(Notation::Algebraic(plain), "c3-d4");
  EXPECT_EQ(Notation::Algebraic(capture), "c3:e5:c7");
  EXPECT_EQ(Notation::Pdn(plain), "22-18");
  EXPECT_EQ(Notation::Pdn(capture), "22x15x6");
  EXPECT_EQ(Notation::Captured(capture), (std::vector<Block>{Block(3, 3), Block(5, 3)}));
}

// Parsing looks at the form of the text alone, with no position to check against. "22x6" is
// accepted although a man needs two jumps for it; Matching later ties such a short form to a legal
// move.
TEST(Notation, ParsesPdnMovesAndRefusesOtherText) {
  ASSERT_TRUE(Notation::ParsePdn("22x15x6"));
  EXPECT_EQ(Notation::ParsePdn("22x15x6")->squares.size(), 3u);
  EXPECT_TRUE(Notation::ParsePdn("22x6")->capture);
  EXPECT_TRUE(Notation::ParsePdn("22:15")->capture);
  EXPECT_FALSE(Notation::ParsePdn("22-18")->capture);
  // The refused texts cover missing fields, a quiet move with three squares, mixed separators,
  // numbers just outside 1..32 and algebraic names.
  for (const char* bad : {"", "22", "22-", "22-18-14", "22x15-8", "0-4", "22-33", "c3-d4", "22--18", "-22-18"})
    EXPECT_FALSE(Notation::ParsePdn(bad)) << bad;
}

// A king that can end on one square by two ways taking the same pieces: one move up to
// equivalence; by different pieces: written with start and end only, it is ambiguous.
TEST(Notation, ShortCapturesMatchUpToEquivalence) {
  // White's king on a1 must take the man on d4 and may land on any free square behind it, so the
  // legal moves share a start and differ in where they end.
  const GameState start(Position(Bit(Block(0, 0)), Bit(Block(3, 3)) | Bit(Block(6, 0)), Bit(Block(0, 0)), 0));
  const std::vector<Move> legal = start.AvailableMoveList();
  ASSERT_FALSE(legal.empty());
  for (const Move& m : legal) {
    // The capture flag can be fixed to true because capturing is compulsory and d4 can be taken,
    // which leaves no quiet move in the list.
    Notation::PdnMoveText full{{m.start}, true};
    for (const Step& s : m.steps) full.squares.push_back(s.destination);
    EXPECT_EQ(Notation::Matching(full, legal).size(), 1u) << Notation::Pdn(m);
  }
  const Move& first = legal.front();
  const Notation::PdnMoveText ends{{first.start, first.destination()}, true};
  EXPECT_GE(Notation::Matching(ends, legal).size(), 1u);
}

// A game played out by random legal moves, written and read back.
TEST(Pdn, AWrittenGameReadsBackToTheSameMovesAndFinalPosition) {
  // A fixed seed replays the same game on each run. The generator's raw output is reduced with %
  // because the standard fixes mt19937's sequence but not the results of its distributions.
  std::mt19937 random(7);
  GameState state(kLocal);
  GameRecord record(state);
  // The status check also protects the modulo below: a side without moves has lost, so a running
  // game has a non-empty list. The cap bounds the length of the test.
  while (state.status() == eGameStatus_Running && record.moves.size() < 300) {
    std::vector<Move> moves = state.AvailableMoveList();
    const Move& m = moves[random() % moves.size()];
    record.moves.push_back(m);
    state = state.Apply(m);
  }
  // Quotes and backslashes end or escape a PDN tag value, so this one comes back intact only if
  // Write escapes them and Read undoes it.
  record.SetTag("Event", "Test \"quoted\" \\ game");
  record.SetTag("White", "Mira");
  record.SetTag("Black", "Computer");
  record.result = Pdn::ResultOf(state);
  const std::string text = Pdn::Write(record);
  EXPECT_NE(text.find("[GameType \"26\"]"), std::string::npos);
  EXPECT_EQ(text.find("[FEN"), std::string::npos);  // the opening position needs none
  // Walks the text newline by newline. The newline itself is not counted, so a line may hold 80
  // characters.
  for (std::size_t at = 0, next; (next = text.find('\n', at)) != std::string::npos; at = next + 1)
    EXPECT_LE(next - at, 80u);

  const GameRecord back = Pdn::Read(text, kLocal);
  EXPECT_EQ(back.moves, record.moves);
  EXPECT_EQ(back.result, record.result);
  EXPECT_EQ(back.Tag("Event"), "Test \"quoted\" \\ game");
  EXPECT_EQ(back.Tag("White"), "Mira");
  EXPECT_EQ(GameState::Serialize(back.Final().state()), GameState::Serialize(state.state()));
}

// Black's king on b8 is square 1 and the man on f6 is 11, so the FEN lists K1 before 11. Since
// Black moves first, the move text has to open with "1..." for White's missing half.
TEST(Pdn, APositionStartWithBlackToMoveCarriesItsFen) {
  const GameState start(Position(Bit(Block(2, 2)), Bit(Block(5, 5)) | Bit(Block(7, 1)),
                                 Bit(Block(7, 1)), 1));
  EXPECT_EQ(Pdn::Fen(start), "B:W22:BK1,11");
  GameRecord record(start);
  record.moves.push_back(start.AvailableMoveList().front());
  const std::string text = Pdn::Write(record);
  EXPECT_NE(text.find("[FEN \"B:W22:BK1,11\"]"), std::string::npos);
  EXPECT_NE(text.find("1..."), std::string::npos);
  const GameRecord back = Pdn::Read(text, kLocal);
  EXPECT_EQ(Pdn::Fen(back.start), "B:W22:BK1,11");
  EXPECT_EQ(back.moves, record.moves);

  // The opening position in FEN ranges is the engine's.
  const std::optional<GameState> opening = Pdn::FromFen("W:W21-32:B1-12", kLocal);
  ASSERT_TRUE(opening);
  EXPECT_EQ(GameState::Serialize(opening->state()), GameState::Serialize(GameState(kLocal).state()));
}

TEST(Pdn, ReadsWhatOtherProgramsWrite) {
  // Mixes a line comment, a GameType with extra fields, a brace comment across a line break, a
  // variation, a $ code and a "!" suffix. Five moves remain; the fourth being 8x15 shows that the
  // bracketed 23-19 and 8-11 were left out of the game.
  const std::string text =
      "; exported elsewhere\n"
      "[Event \"Club\"]\n"
      "[GameType \"26,W,8,8,N2,0\"]\n"
      "\n"
      "1. 22-18 {a comment\nover two lines} 11-15 2. 18x11 (2. 23-19 8-11) 8x15 $1 3. 21-17! *\n";
  const GameRecord game = Pdn::Read(text, kLocal);
  EXPECT_EQ(game.moves.size(), 5u);
  EXPECT_EQ(game.result, "*");
  EXPECT_EQ(game.Tag("Event"), "Club");
  EXPECT_EQ(Notation::Pdn(game.moves[3]), "8x15");
}

TEST(Pdn, MalformedTextIsRefusedWithItsLine) {
  struct Case {
    const char* text;
    int line;
    const char* says;
  };
  const Case cases[] = {
      {"", 1, "no game"},
      {"[Event \"x\"]\n[White \"unclosed]\n1. 22-18 *\n", 2, "never closed"},
      {"[Event x]\n", 1, "no quoted value"},
      {"[GameType \"20\"]\n1. 22-18 *\n", 1, "not Brazilian"},
      {"[FEN \"W:W99:B1\"]\n*\n", 1, "not a position"},
      {"[Event \"x\"]\n\n1. 22-18 11-15\n2. 22-17 *\n", 4, "not legal"},
      {"1. 22-18 11-15 2. banana *\n", 1, "not a move"},
      {"1. 22-18\n{ never closed\n", 2, "never closed"},
      {"1. 22-18 (2. 23-19\n", 1, "never closed"},
      {"1. 22-18 )\n", 1, "\")\" is not a move"},
      {"[Result \"2:0\"]\n1. 22-18\n", 1, "result"},
  };
  for (const Case& c : cases) {
    try {
      (void)Pdn::Read(c.text, kLocal);
      // Without this, a malformed text that was read with no exception would pass unnoticed.
      ADD_FAILURE() << "read: " << c.text;
    } catch (const PdnError& e) {
      EXPECT_EQ(e.line, c.line) << c.text << " -> " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      // rfind with position 0 tests for a prefix: the message must begin with "line N:", not
      // merely contain it.
      EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(c.line) + ":", 0), 0u) << e.what();
    }
  }
}

}  // namespace
