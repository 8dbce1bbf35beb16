// Steps through a recorded game on the board: forwards and backwards one move at a time
// (animated), or to either end, with the last-move mark and the move list following.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/Label.h"
#include "game/Presentation.h"
#include "rules/Pdn.h"

class BoardMarks;
class SpriteFactory;

class ReviewBoard : public engine::Component {
 public:
  SpriteFactory* sprites = nullptr;
  BoardMarks* marks = nullptr;
  IMoveList* moveList = nullptr;
  engine::ui::Label* playersLabel = nullptr;  // "White - Black"
  engine::ui::Label* resultLabel = nullptr;   // the result, and the reason when the record gives one
  engine::ui::Label* errorLabel = nullptr;    // why a record could not be opened

  // Shows the record at its start.
  void Open(GameRecord record);
  // Nothing to show: the board empties and `message` says why.
  void ShowError(const std::string& message);

  void First();
  void Back();
  void Forward();
  void Last();

  // The moves played up to the position shown, and that position.
  std::size_t ply() const { return ply_; }
  const GameState* shown() const { return positions_.empty() ? nullptr : &positions_[ply_]; }
  const GameRecord* record() const { return record_ ? &*record_ : nullptr; }

 protected:
  // A step pressed while the last one still animates is taken once it ends.
  void Update() override;
  void OnDestroy() override;

 private:
  bool Busy() const;
  void JumpTo(std::size_t ply);
  void Refresh();

  std::optional<GameRecord> record_;
  std::vector<GameState> positions_;
  std::size_t ply_ = 0;
  int pending_ = 0;  // steps asked for during an animation: +1 forward, -1 back
  std::unique_ptr<IPiecesController> pieces_;
};
