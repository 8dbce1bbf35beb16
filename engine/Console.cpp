/*
 * Keeps the console's listeners in one process-wide list behind a mutex and calls them in the
 * order they subscribed.
 */
#include "engine/Console.h"

#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct Entry {
  Console::Token token;
  Console::Listener listener;
};

// Never destroyed: loggers held by other statics unsubscribe during exit, after this
// file's statics would otherwise be gone.
std::mutex& Lock() {
  static auto* lock = new std::mutex;
  return *lock;
}

std::vector<Entry>& Listeners() {
  static auto* listeners = new std::vector<Entry>;
  return *listeners;
}

// Raised before use, so the first token is 1.
Console::Token lastToken = 0;

}  // namespace

Console::Token Console::Subscribe(Listener listener) {
  std::lock_guard guard(Lock());
  Token token = ++lastToken;
  Listeners().push_back({token, std::move(listener)});
  return token;
}

void Console::Unsubscribe(Token token) {
  std::lock_guard guard(Lock());
  // An unknown token removes nothing.
  std::erase_if(Listeners(), [token](const Entry& e) { return e.token == token; });
}

void Console::Emit(const std::string& condition, const std::string& stackTrace, LogType type) {
  // Listeners run from a copy with the lock released, so they may subscribe or unsubscribe without
  // a deadlock. One removed meanwhile can still get this message.
  std::vector<Entry> snapshot;
  {
    std::lock_guard guard(Lock());
    snapshot = Listeners();
  }
  for (const Entry& e : snapshot) e.listener(condition, stackTrace, type);
}

}  // namespace engine
