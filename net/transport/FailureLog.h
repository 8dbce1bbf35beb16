// Where every asynchronous failure of the network client is written with its step
// ("websocket wss://host/socket read: connection reset"), whether or not it still
// reaches a caller (one after our own close does not). The application points it at its
// log; called from the I/O thread, so the log must take lines from any thread.
#pragma once

#include <functional>
#include <string>

namespace transport {

using FailureLog = std::function<void(const std::string& line)>;

// Replaces the log (empty: lines are dropped). Waits for a line being written.
void SetFailureLog(FailureLog log);
void LogFailure(const std::string& line);

}  // namespace transport
