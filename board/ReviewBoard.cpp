/*
 * Keeps the positions a record passes through and an index into them, where moves[i] leads from
 * positions_[i] to positions_[i + 1]. Forward and Back cross one such move with an animation,
 * while JumpTo reloads the whole board without one. A step asked for during an animation waits in
 * pending_ until Update finds the scene still.
 */
#include "board/ReviewBoard.h"

#include <algorithm>

#include "board/BoardMarks.h"
#include "board/SceneTweens.h"
#include "board/SpriteFactory.h"
#include "engine/i18n/Localization.h"
#include "game/EndReason.h"
#include "game/PlayedMove.h"

void ReviewBoard::OnDestroy() { pieces_.reset(); }

void ReviewBoard::Open(GameRecord record) {
  // Read before the next line moves the record away.
  positions_ = record.Positions();
  record_ = std::move(record);
  if (errorLabel) errorLabel->object().SetActive(false);
  if (playersLabel) playersLabel->SetText(record_->Tag("White") + "  \xE2\x80\x93  " + record_->Tag("Black"));
  if (resultLabel) {
    std::string text = record_->result;
    const std::string_view reason = EndReasonTerm(EndReasonOf(positions_.back()));
    const engine::Localization* loc = resultLabel->localization();
    if (!reason.empty() && loc) text += "  " + loc->Get(reason);
    resultLabel->SetText(text);
  }
  if (!pieces_ && sprites) pieces_ = sprites->CreatePiecesController();
  JumpTo(0);
}

void ReviewBoard::ShowError(const std::string& message) {
  record_.reset();
  positions_.clear();
  ply_ = 0;
  if (!pieces_ && sprites) pieces_ = sprites->CreatePiecesController();
  if (pieces_) pieces_->LoadBoard({});
  if (marks) marks->ShowLastMove(std::nullopt);
  if (moveList) moveList->SetMoves({}, false, 0);
  if (playersLabel) playersLabel->SetText("");
  if (resultLabel) resultLabel->SetText("");
  if (errorLabel) {
    errorLabel->SetText(message);
    errorLabel->object().SetActive(true);
  }
}

bool ReviewBoard::Busy() const { return SceneTweens::IsAnyTweening(); }

void ReviewBoard::JumpTo(std::size_t ply) {
  // A jump drops the waiting step, which was meant for the position being left.
  pending_ = 0;
  if (positions_.empty()) return;
  // Clamped to the last position: with 3 positions, a ply of 9 becomes 2.
  ply_ = std::min(ply, positions_.size() - 1);
  if (pieces_) pieces_->LoadBoard(positions_[ply_].board());
  Refresh();
}

void ReviewBoard::Update() {
  if (pending_ == 0 || Busy()) return;
  const int step = pending_;
  // Cleared before the step is taken, since Forward and Back may set it again. A later press
  // overwrites it, so at most one step waits.
  pending_ = 0;
  if (step > 0)
    Forward();
  else
    Back();
}

void ReviewBoard::First() { JumpTo(0); }

void ReviewBoard::Last() {
  if (!positions_.empty()) JumpTo(positions_.size() - 1);
}

void ReviewBoard::Forward() {
  if (!record_ || ply_ + 1 >= positions_.size()) return;
  if (Busy()) {
    pending_ = 1;
    return;
  }
  const Move& move = record_->moves[ply_];
  // Promotion is judged on the position before the move, so it is read before ply_ advances.
  const bool promotes = PlayedMove::Promotes(positions_[ply_], move);
  ++ply_;
  if (pieces_) {
    MoveContext context = pieces_->Apply(move);
    pieces_->AnimateMove(context, false);
    if (promotes) pieces_->Promote(move.destination());
  }
  Refresh();
}

void ReviewBoard::Back() {
  if (!record_ || ply_ == 0) return;
  if (Busy()) {
    pending_ = -1;
    return;
  }
  --ply_;
  // After the decrement, ply_ indexes both the move to take back and the position before it: from
  // ply 3, moves[2] is undone towards positions_[2].
  const Move& move = record_->moves[ply_];
  if (pieces_) {
    MoveContext context = pieces_->Undo(move, positions_[ply_].board());
    pieces_->AnimateMove(context, true);
    if (PlayedMove::Promotes(positions_[ply_], move)) pieces_->Demote(context.movingPiece);
  }
  Refresh();
}

void ReviewBoard::Refresh() {
  if (!record_) return;
  if (marks) marks->ShowLastMove(ply_ == 0 ? std::nullopt : std::optional<Move>(record_->moves[ply_ - 1]));
  if (moveList) moveList->SetMoves(record_->moves, record_->start.turn() == eColor_Black, ply_);
}
