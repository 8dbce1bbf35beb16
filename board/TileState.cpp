/*
 * Names the trigger for each state and tells which states take a press.
 */
#include "board/TileState.h"

#include <stdexcept>

namespace QXLogic {

bool TileStateMethods::Interactable(TileState state) {
  return state == TileState::Rollback || state == TileState::Next;
}

std::string TileStateMethods::TriggerName(TileState state) {
  switch (state) {
    case TileState::Hidden: return "initial";
    case TileState::Rollback: return "rollback";
    case TileState::Path: return "path";
    case TileState::Pivot: return "pivot";
    case TileState::Next: return "next";
  }
  // Each enumerator returns above, so only a value cast from outside the enum arrives here.
  throw std::logic_error("can't reach here");
}

}  // namespace QXLogic
