// Prints one whole game from the start position, played by the rules engine with seeded
// random choices, as JSON: {"moves": [[squares...], ...], "status": n}. The conformance run
// plays it through the server, so it needs no rules of its own.
#include "rules/zeplogic/zeplogic.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 7;
  ZKGameMode    mode{eGameType_Online, eColor_White, 0};
  ZKGameState*  state = ZKGameState_new(&mode, nullptr);
  std::string   out   = "{\"moves\":[";
  for (int ply = 0; state->status == eGameStatus_Running && ply < 1000; ++ply) {
    ZKMoveList*               list = ZKGameState_calculateMoves(state, nullptr);
    std::vector<const ZKMove*> moves;
    for (ZKMoveNode* n = list->head; n; n = n->link) moves.push_back(&n->move);
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    const ZKMove* pick = moves[(seed >> 33) % moves.size()];
    out += ply ? ",[" : "[";
    for (int i = 0; i < pick->length; ++i) out += (i ? "," : "") + std::to_string(pick->blocks[i]);
    out += "]";
    ZKMove copy = *pick;
    ZKMoveList_free(list);
    if (ZKGameState_applyMove(state, &copy) != ZK_OK) return 1;
  }
  out += "],\"status\":" + std::to_string(state->status) + "}";
  std::puts(out.c_str());
  ZKGameState_delete(state);
  return 0;
}
