/*
 * Translates between the forms a move or position takes in the tests: square names, block lists,
 * zk::Position and the structs of the C interface. Build and RandomPosition make positions.
 * GeneratorPaths and GeneratorUniqueKeys run the generator on them directly, while StateOf and
 * CListPaths go through the C interface. Both routes end in the block lists or key texts that the
 * reference generator produces, so results can be compared with plain equality.
 */
#include "test_util.h"

#include <algorithm>
#include <random>
#include <stdexcept>

#include "rules/zeplogic/src/capi.h"

namespace testutil {

// The size is tested first, so the two characters are read only when they exist. Example: c3 gives
// 2 * 8 + 2 = 18.
int Sq(const std::string& name) {
  if (name.size() != 2 || name[0] < 'a' || name[0] > 'h' || name[1] < '1' || name[1] > '8')
    throw std::invalid_argument("bad square " + name);
  return (name[1] - '1') * 8 + (name[0] - 'a');
}

reference::Blocks ParseMove(const std::string& text) {
  reference::Blocks out;
  std::string cur;
  // The added colon flushes the last square. An empty piece, from empty text or a doubled
  // separator, reaches Sq and throws.
  for (char ch : text + ":") {
    if (ch == ':' || ch == '-') {
      out.push_back(Sq(cur));
      cur.clear();
    } else {
      cur += ch;
    }
  }
  return out;
}

std::string FormatMove(const reference::Blocks& move) {
  std::string out;
  // A quiet move has exactly two blocks and a capture at least three, so the length alone picks
  // the separator.
  const char sep = move.size() > 2 ? ':' : '-';
  for (size_t i = 0; i < move.size(); ++i) {
    if (i) out += sep;
    // Bad squares print as a question mark, so a failure message stays readable even when the move
    // itself is broken.
    if (move[i] < 0 || move[i] > 63) {
      out += "?";
      continue;
    }
    out += static_cast<char>('a' + move[i] % 8);
    out += static_cast<char>('1' + move[i] / 8);
  }
  return out;
}

zk::Position Build(const Setup& s) {
  zk::Position p;
  for (const auto& n : s.whiteMen) p.white |= uint64_t{1} << Sq(n);
  // A king needs its bit in both masks: the colour mask says whose it is, kings only marks its
  // rank.
  for (const auto& n : s.whiteKings) p.white |= uint64_t{1} << Sq(n), p.kings |= uint64_t{1} << Sq(n);
  for (const auto& n : s.blackMen) p.black |= uint64_t{1} << Sq(n);
  for (const auto& n : s.blackKings) p.black |= uint64_t{1} << Sq(n), p.kings |= uint64_t{1} << Sq(n);
  p.toMove = s.toMove;
  return p;
}

std::vector<reference::Blocks> GeneratorPaths(const zk::Position& pos) {
  zk::MoveList list;
  zk::GenerateMoves(pos, list, false);
  std::vector<reference::Blocks> out;
  for (int i = 0; i < list.count; ++i) {
    ZKMove m;
    zk::ToZKMove(list.moves[i], m);
    // Only the first length entries of the fixed block array belong to the move.
    out.emplace_back(m.blocks, m.blocks + m.length);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> GeneratorUniqueKeys(const zk::Position& pos) {
  zk::MoveList list;
  zk::GenerateMoves(pos, list, true);
  std::vector<std::string> out;
  for (int i = 0; i < list.count; ++i) {
    const zk::MoveRec& m = list.moves[i];
    out.push_back(std::to_string(m.from) + " " + std::to_string(m.to) + " " + std::to_string(m.captured));
  }
  // Sorted as text, the same order std::set gives in reference::UniqueKeys. Repeats are kept, so a
  // move generated twice shows up as a mismatch.
  std::sort(out.begin(), out.end());
  return out;
}

// Returns the moves in list order, unsorted. A null list becomes an exception carrying the error's
// message.
std::vector<reference::Blocks> CListPaths(const ZKGameState& state) {
  ZKError err = ZK_ERR_BAD_ARGUMENT;
  ZKMoveList* list = ZKGameState_calculateMoves(&state, &err);
  std::vector<reference::Blocks> out;
  if (!list) throw std::runtime_error(ZKError_message(err));
  for (ZKMoveNode* n = list->head; n; n = n->link) out.emplace_back(n->move.blocks, n->move.blocks + n->move.length);
  // Freed only after every move has been copied out of the nodes.
  ZKMoveList_free(list);
  return out;
}

// pos.toMove is not consulted, so the caller must pass the turn that matches it.
ZKGameState StateOf(const zk::Position& pos, int32_t turn) {
  ZKGameState s{};
  s.board = ZKBoard{pos.white, pos.black, pos.kings};
  s.mode = ZKGameMode{eGameType_Local, eColor_White, 0};
  s.status = eGameStatus_Running;
  s.turn = turn;
  s.tie = 0;
  return s;
}

ZKMove ToZK(const reference::Blocks& blocks) {
  // Zero-initialising matters, as length serves as the write index.
  ZKMove m{};
  for (int b : blocks) m.blocks[m.length++] = b;
  return m;
}

// The same seed and count give the same board. At most 32 pieces can be asked for: with the dark
// squares full, the loop would never end.
zk::Position RandomPosition(uint64_t seed, int pieces) {
  std::mt19937_64 rng(seed);
  zk::Position p;
  int placed = 0;
  while (placed < pieces) {
    const int sq = static_cast<int>(rng() % 64);
    const uint64_t bit = uint64_t{1} << sq;
    // Rejects squares whose row and column add up to an odd number, which leaves a1 and the other
    // dark squares, and squares already taken.
    if (((sq / 8 + sq % 8) & 1) || ((p.white | p.black) & bit)) continue;
    const bool white = rng() & 1;
    bool king = rng() % 3 == 0;
    // A man on its own crowning row cannot arise in play, since a move ending there crowns it, so
    // it is made a king.
    if (!king && sq / 8 == (white ? 7 : 0)) king = true;
    (white ? p.white : p.black) |= bit;
    if (king) p.kings |= bit;
    ++placed;
  }
  p.toMove = (rng() & 1) ? zk::White : zk::Black;
  return p;
}

}  // namespace testutil
