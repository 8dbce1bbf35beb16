/*
 * Writes log lines to stderr with a UTC time and a level, dropping those below a level that can be
 * changed while other threads are logging.
 */
#include "server/Log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace server {

namespace {
std::atomic<LogLevel> g_level{LogLevel::Info};
std::mutex            g_mutex;

const char* Name(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warn: return "warn";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void SetLogLevel(LogLevel level) { g_level = level; }

void Log(LogLevel level, std::string_view message) {
  if (level < g_level.load()) return;
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm     tm{};
  // gmtime_r fills the caller's own tm, whereas gmtime would share one buffer between threads.
  gmtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
  std::lock_guard lock(g_mutex);
  // The view need not end in a null byte, so its length is passed along.
  std::fprintf(stderr, "%s [%s] %.*s\n", stamp, Name(level), static_cast<int>(message.size()), message.data());
}

}  // namespace server
