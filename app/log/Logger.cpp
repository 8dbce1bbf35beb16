/*
 * Funnels messages from the application, the Phoenix and HTTP clients and the engine console into
 * one spdlog logger. Each source's entry point builds a prefixed line and passes it to Debug,
 * Info, Warn or Error, which decide whether it is kept and hand it to Write. The constructor hooks
 * into the HTTP slot and the console, and the destructor undoes both.
 */
#include "app/log/Logger.h"

#include <utility>

#include <spdlog/logger.h>

#include "app/log/ExceptionExtensions.h"

namespace {

constexpr std::string_view Absent = "???";
constexpr std::size_t UuidLength = 36;
constexpr std::size_t ShortIdLength = 8;

std::string_view Text(const LogText& text) { return text ? *text : Absent; }

std::string Bracketed(std::string_view tag, std::string_view message) {
  std::string line;
  line.reserve(tag.size() + message.size() + 4);
  line += '[';
  line += tag;
  line += "]: ";
  line += message;
  return line;
}

}  // namespace

Logger::Logger(Options options)
    : _debugBuild(options.debugBuild),
      layout(std::move(options.version), std::move(options.deviceModel), std::move(options.operatingSystem)),
      root(options.root ? std::move(options.root) : std::make_shared<RootAppender>()) {
  // The remote setup gets the same root that _logger writes to below, which is how lines logged
  // here can reach the collector.
  remoteReady = PapertrailLogger::SetupAsynchronously(layout, std::move(options.logHost), options.logPort, root);
  // Not registered with the library: several loggers (tests) may live side by side.
  _logger = std::make_shared<spdlog::logger>("AppManager", root);
  // The spdlog default level is info, which would drop Debug lines; with trace, _debugBuild alone
  // decides what is kept.
  _logger->set_level(spdlog::level::trace);
  _logger->flush_on(spdlog::level::trace);
  Debug("Logger initialized...");
  // Hooking in comes last because other code can call this logger from here on, and Write needs
  // _logger.
  HttpLogging::Install(this);
  consoleToken = engine::Console::Subscribe(
      [this](const std::string& condition, const std::string& stackTrace, engine::LogType type) {
        OnConsoleMessage(condition, stackTrace, type);
      });
}

Logger::~Logger() {
  // The subscribed lambda captures this, so it has to go before the members do.
  engine::Console::Unsubscribe(consoleToken);
  HttpLogging::Uninstall(this);
}

void Logger::Write(int level, std::string_view message) {
  // The string_view overload takes the text as it is, so braces in a message are not read as
  // format fields. Write takes the level as an int so that the header can do with a forward
  // declaration of spdlog.
  _logger->log(spdlog::source_loc{}, static_cast<spdlog::level::level_enum>(level),
               spdlog::string_view_t(message.data(), message.size()));
}

void Logger::Debug(std::string_view message) {
  if (_debugBuild) Write(spdlog::level::debug, message);
}

void Logger::Info(std::string_view message) {
  if (_debugBuild) Write(spdlog::level::info, message);
}

void Logger::Warn(std::string_view message) { Write(spdlog::level::warn, message); }

// The provider is asked on each call, so a change of user shows at once; it must not call Error
// itself, or the two would recurse. With an id of 36 characters starting "3f2a91bc-", "disk full"
// becomes "[3f2a91bc]disk full".
void Logger::Error(std::string_view message) {
  std::optional<std::string> id;
  if (userIdProvider) id = userIdProvider();
  if (id && id->size() == UuidLength) {
    std::string line = "[" + id->substr(0, ShortIdLength) + "]";
    line += message;
    Write(spdlog::level::err, line);
    return;
  }
  Write(spdlog::level::err, message);
}

void Logger::Assert(bool condition, std::string_view message) {
  // A failed condition is only logged, in all build types, and the caller carries on.
  if (!condition) Error(message);
}

void Logger::SetUserIdProvider(UserIdProvider provider) { userIdProvider = std::move(provider); }

void Logger::Log(PhoenixLogLevel level, LogText source, LogText message) {
  const std::string line = "[phx][" + std::string(Text(source)) + "]: " + std::string(Text(message));
  switch (level) {
    case PhoenixLogLevel::Info: Info(line); break;
    case PhoenixLogLevel::Warn: Warn(line); break;
    case PhoenixLogLevel::Error: Error(line); break;
    case PhoenixLogLevel::Trace:
    case PhoenixLogLevel::Debug:
    // Unknown levels count as debug output, so release builds drop them.
    default: Debug(line); break;
  }
}

void Logger::Verbose(LogText division, LogText message, const LoggingContext*, const LoggingContext*,
                     const LoggingContext*) {
  Debug(Bracketed(Text(division), Text(message)));
}

void Logger::Information(LogText division, LogText message, const LoggingContext*, const LoggingContext*,
                         const LoggingContext*) {
  Info(Bracketed(Text(division), Text(message)));
}

void Logger::Warning(LogText division, LogText message, const LoggingContext*, const LoggingContext*,
                     const LoggingContext*) {
  Warn(Bracketed(Text(division), Text(message)));
}

void Logger::Error(LogText division, LogText message, const LoggingContext*, const LoggingContext*,
                   const LoggingContext*) {
  Error(Bracketed(Text(division), Text(message)));
}

void Logger::Exception(LogText division, LogText message, const std::exception_ptr& ex, const LoggingContext*,
                       const LoggingContext*, const LoggingContext*) {
  std::string line = Bracketed(Text(division), Text(message));
  line += ". ";
  line += ExceptionExtensions::Stringify(ex);
  // Passing through Error adds the user prefix in front of the division.
  Error(line);
}

void Logger::OnConsoleMessage(const std::string& condition, const std::string& stackTrace, engine::LogType type) {
  std::string line = "[engine]: ";
  line += condition.empty() ? Absent : std::string_view(condition);
  if (!stackTrace.empty()) {
    line += '\n';
    line += stackTrace;
  }
  switch (type) {
    case engine::LogType::Warning: Warn(line); break;
    case engine::LogType::Log: Debug(line); break;
    case engine::LogType::Error:
    case engine::LogType::Assert:
    case engine::LogType::Exception:
    // Unknown types are treated as errors, so they are kept in release builds too.
    default: Error(line); break;
  }
}
