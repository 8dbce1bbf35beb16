// Square and move names: the algebraic form players read on screen (files a-h from
// White's left, rows 1-8 from White's side; "c3-d4", "c3:e5:c7") and the numeric squares
// of PDN files for 8x8 boards (1 = b8 ... 32 = g1, "22-18", "22x15x8").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/Block.h"
#include "rules/Move.h"

namespace Notation {

// "c3"; any square of the board.
std::string Square(Block square);
// "c3-d4" for a plain move, "c3:e5:c7" for a capture with every landing square.
std::string Algebraic(const Move& move);

// 1..32 for a playing square; 0 for a light square or one off the board.
int PdnSquare(Block square);
// The playing square numbered `number`; none outside 1..32.
std::optional<Block> FromPdnSquare(int number);
// "22-18" for a plain move, "22x15x8" for a capture with every landing square.
std::string Pdn(const Move& move);

// A PDN move as written: its squares in order and whether it was written as a capture.
struct PdnMoveText {
  std::vector<Block> squares;  // the start, then landing squares (all of them or only the last)
  bool capture = false;
};
// None for text that is not a PDN move ("22-18", "22x15", "22x15x8", "22:15").
std::optional<PdnMoveText> ParsePdn(std::string_view text);
// The legal moves `text` names: the start and every landing square equal, or, written with
// start and end only, the start and the end; equivalent moves (same squares, same pieces
// taken) count once. Several results: the text is ambiguous.
std::vector<Move> Matching(const PdnMoveText& text, const std::vector<Move>& legal);

// The squares of the pieces a move takes, in step order.
std::vector<Block> Captured(const Move& move);

}  // namespace Notation
