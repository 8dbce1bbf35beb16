// The one diagnostics sink of the client (reached as G::Log()). Debug and Info are kept
// in development builds only; Warn and Error always.
#pragma once

#include <string_view>

class Logger {
 public:
  Logger();
  ~Logger();
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  void Debug(std::string_view message);
  void Info(std::string_view message);
  void Warn(std::string_view message);
  void Error(std::string_view message);
  void Assert(bool condition, std::string_view message);
};
