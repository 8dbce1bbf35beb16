// The logging interfaces our network clients write to; the application's Logger serves
// both, so their lines reach the same collector with a recognisable prefix.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// An absent text (std::nullopt) is written as "???".
using LogText = std::optional<std::string_view>;

// Phoenix Channels client.
enum class PhoenixLogLevel : int { Trace = 0, Debug = 1, Info = 2, Warn = 3, Error = 4 };

class PhoenixClientLogger {
 public:
  virtual ~PhoenixClientLogger() = default;
  virtual void Log(PhoenixLogLevel level, LogText source, LogText message) = 0;
};

// HTTP client.
enum class HttpLogLevel : int { Verbose = 0, Information = 1, Warning = 2, Error = 3, Exception = 4 };

// Values a request may attach to a log call, e.g. its id and URL; loggers may ignore them.
struct LoggingContext {
  std::string name;
  std::vector<std::pair<std::string, std::string>> fields;
};

class HttpClientLogger {
 public:
  virtual ~HttpClientLogger() = default;
  // The most verbose level the client should hand over.
  virtual HttpLogLevel Level() const = 0;
  virtual void SetLevel(HttpLogLevel level) = 0;

  virtual void Verbose(LogText division, LogText message, const LoggingContext* context1 = nullptr,
                       const LoggingContext* context2 = nullptr, const LoggingContext* context3 = nullptr) = 0;
  virtual void Information(LogText division, LogText message, const LoggingContext* context1 = nullptr,
                           const LoggingContext* context2 = nullptr, const LoggingContext* context3 = nullptr) = 0;
  virtual void Warning(LogText division, LogText message, const LoggingContext* context1 = nullptr,
                       const LoggingContext* context2 = nullptr, const LoggingContext* context3 = nullptr) = 0;
  virtual void Error(LogText division, LogText message, const LoggingContext* context1 = nullptr,
                     const LoggingContext* context2 = nullptr, const LoggingContext* context3 = nullptr) = 0;
  virtual void Exception(LogText division, LogText message, const std::exception_ptr& ex,
                         const LoggingContext* context1 = nullptr, const LoggingContext* context2 = nullptr,
                         const LoggingContext* context3 = nullptr) = 0;
};

// The HTTP client's logger slot: the client reads it for each message (null: no logging).
struct HttpLogging {
  static HttpClientLogger* Current();
  static void Install(HttpClientLogger* logger);
  // Clears the slot only if `logger` is the one installed.
  static void Uninstall(HttpClientLogger* logger);
};
