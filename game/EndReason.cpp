/*
 * Reads the end reason off a position and maps reasons to localization terms. Resignation and
 * agreement leave no trace on the board, so a caller has to supply those itself.
 */
#include "game/EndReason.h"

#include "rules/GameState.h"

EndReason EndReasonOf(const GameState& state) {
  switch (state.status()) {
    case eGameStatus_Tie: return EndReason::DrawRule;
    case eGameStatus_Winner: {
      const ZKBoard& board = state.state().board;
      // In a won position the side to move is the loser, so its pieces decide: an empty mask means
      // all were captured, a set bit means it is blocked.
      const uint64_t mine = state.turn() == eColor_White ? board.whitePieces : board.blackPieces;
      return mine == 0 ? EndReason::NoPieces : EndReason::NoMoves;
    }
    default: return EndReason::Unknown;
  }
}

std::string_view EndReasonTerm(EndReason reason) {
  switch (reason) {
    case EndReason::NoMoves: return "game_end_reason_no_moves";
    case EndReason::NoPieces: return "game_end_reason_no_pieces";
    case EndReason::DrawRule: return "game_end_reason_draw_rule";
    case EndReason::Resignation: return "game_end_reason_resignation";
    case EndReason::Agreement: return "game_end_reason_agreement";
    case EndReason::Unknown: break;
  }
  return {};
}
