// Small helpers shared by the command-line tools (botmatch, tune).
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace tools {

// A whole decimal number in [lo, hi]; false for anything else.
inline bool ParseInt(const char* text, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (errno || !end || *end || end == text || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Mixes two numbers into a well-spread non-zero seed (SplitMix64's finaliser).
inline uint64_t Mix(uint64_t a, uint64_t b) {
  uint64_t z = a * 0x9E3779B97F4A7C15ULL + b + 0x632BE59BD9B4E019ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return z ? z : 1;
}

}  // namespace tools
