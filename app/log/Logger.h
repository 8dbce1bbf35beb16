// The one diagnostics sink of the client (reached as G::Log()). Debug and Info are kept
// in development builds only; Warn and Error always. Kept lines go to the remote syslog
// collector only: nothing is written to a local file or the console. Callers never pass
// secrets (tokens, passwords) in a message: the logger cannot tell them apart.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/log/ClientLoggers.h"
#include "app/log/LogLayout.h"
#include "app/log/PapertrailLogger.h"
#include "engine/Console.h"

namespace spdlog {
class logger;
}

class Logger final : public PhoenixClientLogger, public HttpClientLogger {
 public:
  static constexpr int DefaultLogPort = 43030;

  struct Options {
    bool debugBuild = true;
    std::string version;
    std::string deviceModel;
    std::string operatingSystem;
    std::string logHost;
    int logPort = DefaultLogPort;
    std::shared_ptr<RootAppender> root;  // null: a root of this logger's own
  };

  // The account id of the current user, if there is one.
  using UserIdProvider = std::function<std::optional<std::string>()>;

  // Build type and platform facts from the engine, collector from the settings, the
  // process's root appender.
  Logger();
  explicit Logger(Options options);
  ~Logger() override;
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  void Debug(std::string_view message);
  void Info(std::string_view message);
  void Warn(std::string_view message);
  // Prefixed with "[" + the first 8 characters + "]" when the current user's id is a
  // 36-character UUID.
  void Error(std::string_view message);
  void Assert(bool condition, std::string_view message);

  void SetUserIdProvider(UserIdProvider provider);

  // Phoenix client: "[phx][source]: message".
  void Log(PhoenixLogLevel level, LogText source, LogText message) override;

  // HTTP client: "[division]: message"; the context values are ignored.
  HttpLogLevel Level() const override { return HttpLogLevel::Verbose; }
  void SetLevel(HttpLogLevel) override {}  // filtering is by build type, in Debug and Info
  void Verbose(LogText division, LogText message, const LoggingContext* = nullptr, const LoggingContext* = nullptr,
               const LoggingContext* = nullptr) override;
  void Information(LogText division, LogText message, const LoggingContext* = nullptr,
                   const LoggingContext* = nullptr, const LoggingContext* = nullptr) override;
  void Warning(LogText division, LogText message, const LoggingContext* = nullptr, const LoggingContext* = nullptr,
               const LoggingContext* = nullptr) override;
  void Error(LogText division, LogText message, const LoggingContext* = nullptr, const LoggingContext* = nullptr,
             const LoggingContext* = nullptr) override;
  void Exception(LogText division, LogText message, const std::exception_ptr& ex, const LoggingContext* = nullptr,
                 const LoggingContext* = nullptr, const LoggingContext* = nullptr) override;

  // The engine's console messages: "[engine]: condition", then the stack trace on its own
  // lines when there is one.
  void OnConsoleMessage(const std::string& condition, const std::string& stackTrace, engine::LogType type);

  bool DebugBuild() const { return _debugBuild; }
  const LogLayout& Layout() const { return layout; }
  // Turns true once remote lines flow, false when the collector gave no address.
  const std::shared_future<bool>& RemoteReady() const { return remoteReady; }

 private:
  void Write(int level, std::string_view message);

  bool _debugBuild;
  LogLayout layout;
  std::shared_ptr<RootAppender> root;
  std::shared_future<bool> remoteReady;
  std::shared_ptr<spdlog::logger> _logger;
  UserIdProvider userIdProvider;
  engine::Console::Token consoleToken = 0;
};
