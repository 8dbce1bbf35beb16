// The marks the game puts on the board's squares beside the path walk: the last move (its
// squares and those of the pieces it took), the pieces that must capture with a line saying
// why, and a suggested move. They live on the tile sprites, one set per square.
#pragma once

#include <optional>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/Label.h"
#include "game/Presentation.h"

class TileSpritePool;

class BoardMarks : public engine::Component, public IBoardMarks {
 public:
  static constexpr const char* CaptureTerm = "game_capture_compulsory";
  static constexpr double NoticeSeconds = 4.0;

  TileSpritePool* tiles = nullptr;
  engine::Object* notice = nullptr;  // the line's container, hidden until a capture is refused

  void ShowLastMove(const std::optional<Move>& move) override;
  void ShowMustCapture(const std::vector<Block>& squares) override;
  void ShowHint(const std::optional<Move>& move) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::TaskHandle hideNotice_;
};
