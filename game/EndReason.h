// Why a game ended, as the end panel says it. Online games have their own reasons, which
// their views pass the same way.
#pragma once

#include <string_view>

class GameState;

enum class EndReason {
  Unknown = 0,  // nothing said (an older server, a watched game)
  NoMoves,      // the side to move has pieces but no legal move
  NoPieces,     // the side to move has no piece left
  DrawRule,     // the king-move or small-ending counter ran out
  Resignation,
  Agreement,    // both players agreed to a draw
};

// The reason a finished position ended the game; Unknown while it runs.
EndReason EndReasonOf(const GameState& state);
// The localization term of a reason; empty for Unknown.
std::string_view EndReasonTerm(EndReason reason);
