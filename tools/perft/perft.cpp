// perft DEPTH [--unique] [--position WHITE BLACK KINGS white|black]
// Prints "perft D = N" for every depth 1..DEPTH. Masks are decimal; without --unique every
// capture path counts as its own move.
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rules/zeplogic/src/movegen.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: perft DEPTH [--unique] [--position WHITE BLACK KINGS white|black]\n");
  return 2;
}

bool ParseMask(const char* text, uint64_t& out) {
  if (!*text || *text == '-' || *text == '+') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(text, &end, 10);
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  char* end = nullptr;
  const long depth = std::strtol(argv[1], &end, 10);
  if (*end != '\0' || depth < 1 || depth > 64) return Usage();
  bool unique = false;
  bool timing = false;
  zk::Position pos = zk::StartPosition();
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--unique") == 0) {
      unique = true;
    } else if (std::strcmp(argv[i], "--time") == 0) {
      timing = true;
    } else if (std::strcmp(argv[i], "--position") == 0) {
      if (i + 4 >= argc) return Usage();
      if (!ParseMask(argv[i + 1], pos.white) || !ParseMask(argv[i + 2], pos.black) || !ParseMask(argv[i + 3], pos.kings))
        return Usage();
      const std::string side = argv[i + 4];
      if (side == "white")
        pos.toMove = zk::White;
      else if (side == "black")
        pos.toMove = zk::Black;
      else
        return Usage();
      i += 4;
    } else {
      return Usage();
    }
  }
  for (int d = 1; d <= depth; ++d) {
    const auto t0 = std::chrono::steady_clock::now();
    const uint64_t n = zk::Perft(pos, d, unique);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (timing)
      std::printf("perft %d = %llu (%.3f s, %.1f M/s)\n", d, static_cast<unsigned long long>(n), s, s > 0 ? n / s / 1e6 : 0.0);
    else
      std::printf("perft %d = %llu\n", d, static_cast<unsigned long long>(n));
    std::fflush(stdout);
  }
  return 0;
}
