// Game records in Portable Draughts Notation for Brazilian draughts (GameType 26): tags,
// an optional FEN start position, the moves in numeric squares and the result.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rules/GameState.h"
#include "rules/Move.h"

struct GameRecord {
  std::vector<std::pair<std::string, std::string>> tags;  // in file order, Result and GameType included
  GameState start;
  std::vector<Move> moves;
  std::string result = "*";  // "1-0", "0-1", "1/2-1/2" or "*"

  explicit GameRecord(GameState startPosition) : start(std::move(startPosition)) {}

  // The value of tag `name`; empty when absent.
  std::string Tag(std::string_view name) const;
  // Sets (or adds, after the others) tag `name`.
  void SetTag(std::string_view name, std::string value);
  // The position after every move (each legal, or the record would not have been made).
  GameState Final() const;
  // The positions before each move and after the last: moves.size() + 1 of them.
  std::vector<GameState> Positions() const;
};

// Text that is not a record we can read; `line` counts from 1.
class PdnError : public std::runtime_error {
 public:
  PdnError(int line, const std::string& message);
  int line;
};

namespace Pdn {

// The result tag of a position: "1-0" / "0-1" for a win, "1/2-1/2" for a draw, else "*".
std::string ResultOf(const GameState& state);
// "W:W21,22,K30:B1,2": the side to move and each side's pieces, kings marked K.
std::string Fen(const GameState& state);
// The position a FEN names, in `mode`; none when it does not read.
std::optional<GameState> FromFen(std::string_view fen, const ZKGameMode& mode);

// The record as a PDN file: the tags, a FEN tag when the game did not start from the
// opening position, then the numbered moves and the result.
std::string Write(const GameRecord& record);
// The first game in `text`; moves are checked against the rules as they are read.
// PdnError naming the line for text that is not such a game. Positions get `mode`.
GameRecord Read(std::string_view text, const ZKGameMode& mode);

}  // namespace Pdn
