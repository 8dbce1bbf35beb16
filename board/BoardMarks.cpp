/*
 * Marks squares for the last move, compulsory captures and hints by rewriting the marks of the
 * pooled tile sprites. Each kind of mark is a separate field that its own method sets or clears on
 * every square, so showing one leaves the others alone. The capture notice also runs a timer that
 * hides it and clears its marks.
 */
#include "board/BoardMarks.h"

#include "board/TileSprite.h"
#include "board/TileSpritePool.h"
#include "rules/Notation.h"

namespace {

// Hands over the current marks to be changed and written back, which preserves the fields a caller
// does not touch. Squares without a sprite are skipped.
template <class Change>
void ForEachSquare(TileSpritePool* tiles, Change change) {
  if (!tiles) return;
  for (int index = 0; index < 64; ++index)
    if (TileSprite* sprite = tiles->Get(Block(index))) {
      TileSprite::Marks marks = sprite->marks();
      change(marks, Block(index));
      sprite->SetMarks(marks);
    }
}

bool OnPath(const std::optional<Move>& move, Block square) {
  if (!move) return false;
  if (move->start == square) return true;
  for (const Step& step : move->steps)
    if (step.destination == square) return true;
  return false;
}

}  // namespace

void BoardMarks::Awake() {
  if (notice) notice->SetActive(false);
}

void BoardMarks::OnDestroy() { hideNotice_.Cancel(); }

void BoardMarks::ShowLastMove(const std::optional<Move>& move) {
  std::vector<Block> taken;
  if (move) taken = Notation::Captured(*move);
  ForEachSquare(tiles, [&](TileSprite::Marks& marks, Block square) {
    using Last = TileSprite::LastMove;
    marks.last = Last::None;
    // The start, the landing squares (a king may land where it began) and the captures.
    if (OnPath(move, square)) marks.last = Last::Square;
    // Runs after the path test, so a captured square wins over a landing on it.
    for (Block t : taken)
      if (t == square) marks.last = Last::Captured;
  });
}

void BoardMarks::ShowMustCapture(const std::vector<Block>& squares) {
  ForEachSquare(tiles, [&](TileSprite::Marks& marks, Block square) {
    marks.mustCapture = false;
    for (Block s : squares)
      if (s == square) marks.mustCapture = true;
  });
  // A timer left from an earlier call would otherwise wipe the new marks too early.
  hideNotice_.Cancel();
  if (!notice) return;
  notice->SetActive(!squares.empty());
  if (squares.empty()) return;
  engine::Object* line = notice;
  hideNotice_ = engine().Delay(NoticeSeconds, [this, line] {
    line->SetActive(false);
    ForEachSquare(tiles, [](TileSprite::Marks& marks, Block) { marks.mustCapture = false; });
  }, this);
}

void BoardMarks::ShowHint(const std::optional<Move>& move) {
  // Without a move OnPath is false everywhere, which clears the hint.
  ForEachSquare(tiles, [&](TileSprite::Marks& marks, Block square) { marks.hint = OnPath(move, square); });
}
