// What a board square shows while a move is walked.
#pragma once

#include <cstdint>
#include <string>

namespace QXLogic {

enum class TileState : std::int32_t { Hidden = 0, Rollback = 1, Path = 2, Pivot = 3, Next = 4 };

struct TileStateMethods {
  // Only the square to step back to and the squares to go to take touches.
  static bool Interactable(TileState state);
  // The sprite's animator trigger; std::logic_error "can't reach here" for other values.
  static std::string TriggerName(TileState state);
};

}  // namespace QXLogic
