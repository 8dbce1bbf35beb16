/*
 * Turns squares and moves into text, and reads numeric move text back against a list of legal
 * moves. ParsePdn checks only the form and the square numbers; Matching then picks the legal moves
 * that fit, so a parsed text is not yet a playable move. Both move writers share one pattern: the
 * start, then a joint and a landing square per step.
 */
#include "rules/Notation.h"

#include <algorithm>
#include <charconv>

namespace Notation {

std::string Square(Block square) {
  std::string name;
  name += static_cast<char>('a' + square.col);
  name += static_cast<char>('1' + square.row);
  return name;
}

std::string Algebraic(const Move& move) {
  std::string text = Square(move.start);
  const char joint = move.appetite() ? ':' : '-';
  for (const Step& step : move.steps) {
    text += joint;
    text += Square(step.destination);
  }
  return text;
}

// Square n stands on row 7 - (n - 1) / 4, column 2 * ((n - 1) % 4) + row % 2.
int PdnSquare(Block square) {
  if (square.row < 0 || square.row > 7 || square.col < 0 || square.col > 7) return 0;
  if ((square.row + square.col) % 2 != 0) return 0;
  // c3 is row 2, column 2: (7 - 2) * 4 + 2 / 2 + 1 = 22.
  return (7 - square.row) * 4 + square.col / 2 + 1;
}

std::optional<Block> FromPdnSquare(int number) {
  if (number < 1 || number > 32) return std::nullopt;
  const int row = 7 - (number - 1) / 4;
  // For 22 the row is 7 - 21 / 4 = 2 and the column 2 * (21 % 4) + 0 = 2, which is c3 again.
  return Block(row, 2 * ((number - 1) % 4) + row % 2);
}

std::string Pdn(const Move& move) {
  std::string text = std::to_string(PdnSquare(move.start));
  const char joint = move.appetite() ? 'x' : '-';
  for (const Step& step : move.steps) {
    text += joint;
    text += std::to_string(PdnSquare(step.destination));
  }
  return text;
}

std::optional<PdnMoveText> ParsePdn(std::string_view text) {
  PdnMoveText out;
  std::optional<char> joint;
  while (true) {
    int number = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc() || end == text.data()) return std::nullopt;
    // from_chars accepts a minus sign, so "22--18" gets as far as -18 and is refused here by the
    // range check.
    std::optional<Block> square = FromPdnSquare(number);
    if (!square) return std::nullopt;
    out.squares.push_back(*square);
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    if (text.empty()) break;
    const char c = text.front() == ':' ? 'x' : text.front();
    if (c != '-' && c != 'x') return std::nullopt;
    // One move keeps one joint: "22-18x9" is refused, while "22:15x8" passes because ':' has
    // already become 'x'.
    if (joint && *joint != c) return std::nullopt;
    joint = c;
    text.remove_prefix(1);
  }
  if (out.squares.size() < 2) return std::nullopt;
  out.capture = joint == 'x';
  if (!out.capture && out.squares.size() != 2) return std::nullopt;
  return out;
}

namespace {

std::vector<Block> Landings(const Move& move) {
  std::vector<Block> squares{move.start};
  for (const Step& step : move.steps) squares.push_back(step.destination);
  return squares;
}

// Same start, same end, same pieces taken (in any order).
bool Equivalent(const Move& a, const Move& b) {
  // The tests for empty steps run before destination() is asked for.
  if (!(a.start == b.start) || a.steps.empty() || b.steps.empty() || !(a.destination() == b.destination()))
    return false;
  std::vector<int> ca, cb;
  for (Block s : Captured(a)) ca.push_back(s.index());
  for (Block s : Captured(b)) cb.push_back(s.index());
  std::sort(ca.begin(), ca.end());
  std::sort(cb.begin(), cb.end());
  return ca == cb;
}

}  // namespace

std::vector<Move> Matching(const PdnMoveText& text, const std::vector<Move>& legal) {
  std::vector<Move> found;
  for (const Move& move : legal) {
    if (move.steps.empty() || move.appetite() != text.capture) continue;
    const std::vector<Block> squares = Landings(move);
    const bool full = squares == text.squares;
    // The short form "22x8" fits any capture from 22 to 8, whatever squares lie between.
    const bool ends = text.squares.size() == 2 && squares.front() == text.squares.front() &&
                      squares.back() == text.squares.back();
    if (!full && !ends) continue;
    // Two routes that take the same pieces in another order count as one, and the first in legal
    // order is kept. Routes that take different pieces both stay, so the caller can see the
    // ambiguity.
    if (std::none_of(found.begin(), found.end(), [&](const Move& m) { return Equivalent(m, move); }))
      found.push_back(move);
  }
  return found;
}

std::vector<Block> Captured(const Move& move) {
  std::vector<Block> squares;
  for (const Step& step : move.steps)
    if (step.eats) squares.push_back(*step.eats);
  return squares;
}

}  // namespace Notation
