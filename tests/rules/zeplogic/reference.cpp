/*
 * Generates and plays draughts moves by direct search on an 8x8 array, giving the tests an answer
 * worked out separately from the bitboards. AllPaths unpacks the masks into a Board, runs a fresh
 * Search for each piece of the side to move, and returns the longest captures or, failing any, the
 * quiet steps. Apply plays one such block list and packs the result back into masks. Perft
 * recurses through both, and uses UniqueKeys to fold together paths that amount to one move.
 */
#include "reference.h"

#include <algorithm>
#include <set>

namespace reference {

namespace {

enum Cell { Empty, WMan, WKing, BMan, BKing };

struct Board {
  Cell cell[8][8];
};

bool On(int r, int c) { return r >= 0 && r < 8 && c >= 0 && c < 8; }
bool IsWhite(Cell x) { return x == WMan || x == WKing; }
bool IsBlack(Cell x) { return x == BMan || x == BKing; }
bool IsKing(Cell x) { return x == WKing || x == BKing; }

// Square numbers are row * 8 + column, so a1 is bit 0 and d4 (row 3, column 3) is bit 27.
Board ToBoard(const zk::Position& p) {
  Board b;
  for (int sq = 0; sq < 64; ++sq) {
    const uint64_t bit = uint64_t{1} << sq;
    Cell x = Empty;
    if (p.white & bit) x = (p.kings & bit) ? WKing : WMan;
    if (p.black & bit) x = (p.kings & bit) ? BKing : BMan;
    b.cell[sq / 8][sq % 8] = x;
  }
  return b;
}

// The first two directions go up the board, forward for White, and the last two go down; AllPaths
// tests the sign of kDr to hold men to forward steps.
const int kDr[4] = {1, 1, -1, -1};
const int kDc[4] = {1, -1, 1, -1};

// Depth-first search over the captures of one piece. The fields before path must be set, and path
// must hold the start square, before Jump is called.
struct Search {
  Board board{};
  bool white = true;
  bool king = false;
  // Captured pieces are marked here but stay on the board, so they still block lines and cannot be
  // taken again.
  bool taken[8][8] = {};
  Blocks path;
  std::vector<Blocks> found;

  bool Enemy(int r, int c) const {
    return !taken[r][c] && (white ? IsBlack(board.cell[r][c]) : IsWhite(board.cell[r][c]));
  }

  // Extends path by one capture in each direction, recurses from the landing square, then undoes
  // path and taken so the next branch starts from the same state.
  void Jump(int r, int c) {
    bool more = false;
    for (int d = 0; d < 4; ++d) {
      int er = r + kDr[d], ec = c + kDc[d];
      // A king slides to the first occupied square; a man looks only at the adjacent one.
      if (king) {
        while (On(er, ec) && board.cell[er][ec] == Empty) er += kDr[d], ec += kDc[d];
      }
      if (!On(er, ec) || !Enemy(er, ec)) continue;
      int lr = er + kDr[d], lc = ec + kDc[d];
      // The square right behind the enemy must be empty, or the loop never starts; two pieces in a
      // row therefore cannot be jumped. A king tries each empty square beyond, a man just the
      // first.
      while (On(lr, lc) && board.cell[lr][lc] == Empty) {
        more = true;
        taken[er][ec] = true;
        path.push_back(er * 8 + ec);
        path.push_back(lr * 8 + lc);
        Jump(lr, lc);
        path.pop_back();
        path.pop_back();
        taken[er][ec] = false;
        if (!king) break;
        lr += kDr[d], lc += kDc[d];
      }
    }
    // Only sequences that cannot go on are kept. A path of size 1 is the bare start square,
    // meaning no capture was found.
    if (!more && path.size() > 1) found.push_back(path);
  }
};

}  // namespace

std::vector<Blocks> AllPaths(const zk::Position& pos) {
  const Board board = ToBoard(pos);
  const bool white = pos.toMove == zk::White;
  std::vector<Blocks> captures;
  std::vector<Blocks> steps;
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      const Cell x = board.cell[r][c];
      if (x == Empty || IsWhite(x) != white) continue;
      Search s;
      s.board = board;
      s.white = white;
      s.king = IsKing(x);
      // Lets a capture cross or end on the start square, as in a loop from c3 back to c3.
      s.board.cell[r][c] = Empty;  // the mover has left its square
      s.path = {r * 8 + c};
      s.Jump(r, c);
      captures.insert(captures.end(), s.found.begin(), s.found.end());
      for (int d = 0; d < 4; ++d) {
        // Applies to quiet steps only; Jump lets men capture in all four directions.
        if (!IsKing(x) && (kDr[d] > 0) != white) continue;
        int tr = r + kDr[d], tc = c + kDc[d];
        while (On(tr, tc) && board.cell[tr][tc] == Empty) {
          steps.push_back({r * 8 + c, tr * 8 + tc});
          if (!IsKing(x)) break;
          tr += kDr[d], tc += kDc[d];
        }
      }
    }
  }
  std::vector<Blocks> out;
  if (!captures.empty()) {
    size_t longest = 0;
    // A path has 1 + 2n blocks for n captures, so comparing sizes compares pieces taken. Kings and
    // men count the same.
    for (const Blocks& m : captures) longest = std::max(longest, m.size());
    for (const Blocks& m : captures)
      if (m.size() == longest) out.push_back(m);
  } else {
    out = steps;
  }
  std::sort(out.begin(), out.end());
  return out;
}

zk::Position Apply(const zk::Position& pos, const Blocks& move) {
  Board b = ToBoard(pos);
  const int from = move.front();
  const int to = move.back();
  Cell piece = b.cell[from / 8][from % 8];
  // Clearing the start before writing the end keeps the piece when a capture returns to its own
  // square.
  b.cell[from / 8][from % 8] = Empty;
  // Captured squares sit at odd indexes before the last block. For a step {from, to} the loop does
  // not run, since 1 + 1 < 2 is false.
  for (size_t i = 1; i + 1 < move.size(); i += 2) b.cell[move[i] / 8][move[i] % 8] = Empty;
  // Only the final square is looked at, so a man that touches the far row in mid-capture stays a
  // man.
  if (piece == WMan && to / 8 == 7) piece = WKing;
  if (piece == BMan && to / 8 == 0) piece = BKing;
  b.cell[to / 8][to % 8] = piece;
  zk::Position next;
  for (int sq = 0; sq < 64; ++sq) {
    const Cell x = b.cell[sq / 8][sq % 8];
    const uint64_t bit = uint64_t{1} << sq;
    if (IsWhite(x)) next.white |= bit;
    if (IsBlack(x)) next.black |= bit;
    if (IsKing(x)) next.kings |= bit;
  }
  next.toMove = pos.toMove == zk::White ? zk::Black : zk::White;
  return next;
}

// The mask drops the order of capture, so paths with the same ends and the same captures collapse
// to one key in the set.
std::vector<std::string> UniqueKeys(const std::vector<Blocks>& paths) {
  std::set<std::string> keys;
  for (const Blocks& m : paths) {
    uint64_t captured = 0;
    for (size_t i = 1; i + 1 < m.size(); i += 2) captured |= uint64_t{1} << m[i];
    keys.insert(std::to_string(m.front()) + " " + std::to_string(m.back()) + " " + std::to_string(captured));
  }
  return {keys.begin(), keys.end()};
}

uint64_t Perft(const zk::Position& pos, int depth, bool unique) {
  if (depth == 0) return 1;
  const std::vector<Blocks> paths = AllPaths(pos);
  if (!unique) {
    uint64_t n = 0;
    // The call is qualified because the zk::Position argument would also bring zk::Perft into the
    // lookup.
    for (const Blocks& m : paths) n += reference::Perft(Apply(pos, m), depth - 1, unique);
    return n;
  }
  // One representative path per unique move.
  std::set<std::string> seen;
  uint64_t n = 0;
  for (const Blocks& m : paths) {
    const std::string key = UniqueKeys({m}).front();
    // Skipping repeats loses nothing: Apply depends only on the two ends and the captured squares,
    // so equal keys lead to equal positions.
    if (!seen.insert(key).second) continue;
    n += reference::Perft(Apply(pos, m), depth - 1, unique);
  }
  return n;
}

}  // namespace reference
