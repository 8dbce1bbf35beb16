// The engine's console messages (its own errors and warnings, and exceptions thrown by
// components and tasks), delivered to whoever listens, e.g. the application's logger.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

struct Console {
  using Listener = std::function<void(const std::string& condition, const std::string& stackTrace, LogType type)>;
  using Token = std::uint64_t;

  static Token Subscribe(Listener listener);
  static void Unsubscribe(Token token);
  // Calls every listener on the calling thread (the engine only emits on the main thread).
  static void Emit(const std::string& condition, const std::string& stackTrace, LogType type);
};

}  // namespace engine
