// The moves of a game in algebraic notation, one row per full move (number, White's move,
// Black's move), the current move highlighted and kept in view; scrolls when long.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/ScrollView.h"
#include "game/Presentation.h"

class MoveList : public engine::Component, public IMoveList {
 public:
  static constexpr float RowHeight = 44;

  engine::ui::ScrollView* scroll = nullptr;
  engine::ui::Widget* content = nullptr;

  void SetMoves(const std::vector<Move>& moves, bool blackFirst, std::size_t current) override;

  // What the rows show: "1. c3-d4 f6-e5" per row ("..." for a move Black made first), and
  // the highlighted move's text (empty at the start).
  const std::vector<std::string>& rows() const { return rows_; }
  const std::string& highlighted() const { return highlighted_; }

 protected:
  // A list made after the game began catches up with the moves shown so far.
  void Start() override;
  void Update() override;

 private:
  std::vector<std::string> rows_;
  std::string highlighted_;
  int scrollToRow_ = -1;  // applied over the next frames, once the content has its size
  int scrollFrames_ = 0;
};

// Fills `parent` with the list's scroll view and returns the list.
MoveList& BuildMoveList(engine::Object& parent);
