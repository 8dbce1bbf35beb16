// The board's coordinates on its frame: files a-h along the edge nearest the viewer and
// rows 1-8 along the viewer's left edge, placed each frame where the camera shows them, so
// they follow the view when the board turns and always read upright.
#pragma once

#include <array>

#include "board/GameLook.h"
#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"

class GameBoard;

class BoardCoordinates : public engine::Component {
 public:
  GameBoard* board = nullptr;
  engine::ui::Canvas* canvas = nullptr;

  // Makes the sixteen labels under `parent` in the look's coordinates colour.
  void Build(engine::Object& parent, const GameLook& look);
  const std::array<engine::ui::Label*, 8>& files() const { return files_; }
  const std::array<engine::ui::Label*, 8>& ranks() const { return ranks_; }

 protected:
  void Update() override;

 private:
  std::array<engine::ui::Label*, 8> files_{};
  std::array<engine::ui::Label*, 8> ranks_{};
};
