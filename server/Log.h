#pragma once
// Server log lines on standard error. Messages never carry tokens or passwords.
#include <string_view>

namespace server {

enum class LogLevel { Debug, Info, Warn, Error };

void SetLogLevel(LogLevel level);
void Log(LogLevel level, std::string_view message);

}  // namespace server
