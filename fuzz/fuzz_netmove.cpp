// A wire move from arbitrary bytes through every form it takes: JSON -> NetMove -> Move ->
// ZKMove -> the engine's validation, on the start position and one move later.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "rules/GameState.h"
#include "rules/MoveExtensions.h"
#include "rules/RulesErrors.h"

namespace {

const GameState& Start() {
  static const GameState state(ZKGameMode{eGameType_Online, eColor_White, 0});
  return state;
}

const GameState& AfterOneMove() {
  static const GameState state = Start().Apply(Start().AvailableMoveList().front());
  return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return 0;

  NetMove net;
  try {
    net = NetMove::FromJson(json);
  } catch (const std::invalid_argument&) {
    return 0;
  }
  (void)net.ToString();
  (void)std::hash<NetMove>{}(net);

  Move move;
  try {
    move = MoveExtensions::ToGame(net);
  } catch (const std::invalid_argument&) {
    return 0;
  }
  (void)move.ToString();
  // Every list the conversion accepts with at least one step comes back unchanged.
  if (move.moveLength() > 0 && MoveExtensions::ToNet(move) != net) std::abort();

  try {
    ZKMovePtr logic = MoveExtensions::ToLogic(move);
    if (MoveExtensions::ToGame(*logic) != move) std::abort();
  } catch (const ZepLogicError& e) {
    if (e.code() != ZK_ERR_MOVE_FULL) throw;
  } catch (const std::invalid_argument&) {
    // A one-square move has no engine form to read back.
  }

  for (const GameState* state : {&Start(), &AfterOneMove()}) {
    bool legal = state->Validate(move);
    try {
      GameState next = state->Apply(move);
      if (!legal) std::abort();
      (void)next.AvailableMoveList();
    } catch (const ArgumentOutOfRangeError&) {
      if (legal) std::abort();
    }
  }
  return 0;
}
