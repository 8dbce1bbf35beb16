// PDN text from arbitrary bytes: every input either reads or fails with PdnError (naming a
// line inside the text); what reads is written and read back to the same game.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "rules/Pdn.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ZKGameMode mode{eGameType_Local, eColor_White, 0};
  try {
    const GameRecord game = Pdn::Read(text, mode);
    const GameRecord again = Pdn::Read(Pdn::Write(game), mode);
    if (!(again.moves == game.moves) || again.result != game.result || Pdn::Fen(again.start) != Pdn::Fen(game.start))
      std::abort();
  } catch (const PdnError& e) {
    int lines = 1;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    if (e.line < 1 || e.line > lines) std::abort();
  }
  return 0;
}
