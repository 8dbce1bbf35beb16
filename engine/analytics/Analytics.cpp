/*
 * Appends named events to a file as lines of JSON, each with the UTC time and the app version.
 * CustomEvent builds the line first, then holds the lock while it prepares the directory, writes
 * and counts. The same lock guards the chosen path and the counter, which the whole process
 * shares.
 */
#include "engine/analytics/Analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/Console.h"
#include "engine/Paths.h"
#include "engine/Platform.h"

namespace engine {
namespace {

std::mutex lock;
std::filesystem::path chosen;
std::size_t sent = 0;

std::string UtcNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[96];  // room for any int, so the compiler sees no truncation
  // tm counts years from 1900 and months from 0, so 124 and 4 print as 2024-05.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

}  // namespace

std::filesystem::path Analytics::File() {
  std::lock_guard guard(lock);
  return chosen.empty() ? Paths::DataDirectory() / "analytics.jsonl" : chosen;
}

void Analytics::SetFile(const std::filesystem::path& file) {
  std::lock_guard guard(lock);
  chosen = file;
}

std::size_t Analytics::sentCount() {
  std::lock_guard guard(lock);
  return sent;
}

bool Analytics::CustomEvent(std::string_view name) {
  if (name.empty()) return false;
  // File() takes the lock itself and the mutex is not recursive, so this call must come before the
  // guard below.
  const std::filesystem::path file = File();
  const nlohmann::json line = {{"event", std::string(name)}, {"time", UtcNow()}, {"version", Platform::AppVersion()}};
  // Invalid UTF-8 in the name is replaced instead of making dump throw, and a line break in it is
  // escaped, so an event stays on one line.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::lock_guard guard(lock);
  try {
    if (chosen.empty()) Paths::EnsurePrivateDirectory(file.parent_path());
  } catch (const std::exception& e) {
    Console::Emit(std::string("analytics: ") + e.what(), "", LogType::Warning);
    return false;
  }
  // One write per line with O_APPEND, so lines of concurrent writers never interleave.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) {
    Console::Emit("analytics: cannot open " + file.string() + ": " + std::strerror(errno), "", LogType::Warning);
    return false;
  }
  const ssize_t written = ::write(fd, text.data(), text.size());
  ::close(fd);
  // A short write counts as a failure too and leaves sent unchanged.
  if (written != static_cast<ssize_t>(text.size())) {
    Console::Emit("analytics: cannot write " + file.string(), "", LogType::Warning);
    return false;
  }
  ++sent;
  return true;
}

}  // namespace engine
