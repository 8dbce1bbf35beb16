// VESK_ASSERT(condition, message): an invariant that must hold. On unless the build
// defines VESK_ASSERTS=0 (independent of NDEBUG, which every optimised build sets). A failure goes to the installed handler (tests install one that throws), else
// is printed and aborts. A build may also define VESK_ASSERT itself before this header.
// Header only and free of other includes of ours, so every layer can use it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#ifndef VESK_ASSERTS
#define VESK_ASSERTS 1
#endif

namespace vesk {

// What a throwing handler throws: an invariant broke (no runtime error to recover from).
class AssertionFailure : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

using AssertHandler = void (*)(const char* expression, const char* message, const char* file, int line);

inline AssertHandler& CurrentAssertHandler() {
  static AssertHandler handler = nullptr;
  return handler;
}

// Installs `handler` (null: print and abort) and returns the one before.
inline AssertHandler SetAssertHandler(AssertHandler handler) {
  AssertHandler old = CurrentAssertHandler();
  CurrentAssertHandler() = handler;
  return old;
}

// A handler that throws AssertionFailure, for tests that check an invariant is guarded.
inline void ThrowOnAssert(const char* expression, const char* message, const char* file, int line) {
  throw AssertionFailure(std::string(file) + ":" + std::to_string(line) + ": " + expression + ": " + message);
}

[[noreturn]] inline void AssertFailed(const char* expression, const char* message, const char* file, int line) {
  if (AssertHandler handler = CurrentAssertHandler()) handler(expression, message, file, line);
  std::fprintf(stderr, "%s:%d: assertion failed: %s: %s\n", file, line, expression, message);
  std::abort();
}

}  // namespace vesk

#ifndef VESK_ASSERT
#if VESK_ASSERTS
#define VESK_ASSERT(condition, message) \
  ((condition) ? static_cast<void>(0) : ::vesk::AssertFailed(#condition, message, __FILE__, __LINE__))
#else
#define VESK_ASSERT(condition, message) static_cast<void>(sizeof(condition))
#endif
#endif
