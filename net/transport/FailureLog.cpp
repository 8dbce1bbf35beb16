/*
 * Keeps one process-wide log behind a mutex held during the call, so the log must not call back
 * into either function.
 */
#include "net/transport/FailureLog.h"

#include <mutex>
#include <utility>

namespace transport {
namespace {
std::mutex lock;
FailureLog current;
}  // namespace

void SetFailureLog(FailureLog log) {
  std::lock_guard<std::mutex> hold(lock);
  current = std::move(log);
}

void LogFailure(const std::string& line) {
  std::lock_guard<std::mutex> hold(lock);
  if (current) current(line);
}

}  // namespace transport
