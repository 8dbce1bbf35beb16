// Saved-game text and server position JSON from arbitrary bytes: every input either reads
// or fails with std::invalid_argument; what reads survives a write and a second read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "rules/GameState.h"
#include "rules/RulesErrors.h"

namespace {

bool SameRecord(const ZKGameState& a, const ZKGameState& b) {
  return a.board.whitePieces == b.board.whitePieces && a.board.blackPieces == b.board.blackPieces &&
         a.board.kingPieces == b.board.kingPieces && a.mode.gameType == b.mode.gameType && a.mode.color == b.mode.color &&
         a.mode.timeLimit == b.mode.timeLimit && a.status == b.status && a.turn == b.turn && a.tie == b.tie;
}

void UseRecord(const ZKGameState& record) {
  try {
    GameState state(record);
    (void)state.board();
    for (const Move& m : state.AvailableMoveList())
      if (!state.Validate(m)) std::abort();  // the engine listed a move it then refuses
  } catch (const ZepLogicError&) {
    // The engine may refuse an odd record; that is an answer, not a fault.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  try {
    if (std::optional<ZKGameState> record = GameState::Deserialize(text)) {
      std::optional<ZKGameState> again = GameState::Deserialize(GameState::Serialize(*record));
      if (!again || !SameRecord(*record, *again)) std::abort();
      UseRecord(*record);
    }
  } catch (const std::invalid_argument&) {
  }

  nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_discarded()) {
    try {
      GameState::Serialized position = GameState::Serialized::FromJson(json);
      ZKGameState current{};
      current.mode = ZKGameMode{eGameType_Online, eColor_White, 0};
      try {
        GameState state(current);
        if (std::optional<GameState> loaded = state.Load(position)) UseRecord(loaded->state());
      } catch (const ZepLogicError&) {
      }
    } catch (const std::invalid_argument&) {
    }
  }
  return 0;
}
