// Sets up the remote syslog appender off the main thread, so start-up never waits on a
// name lookup. Until it is installed, and for good when the collector cannot be resolved,
// lines go nowhere.
#pragma once

#include <chrono>
#include <cstddef>
#include <future>
#include <memory>
#include <mutex>
#include <string>

#include <spdlog/sinks/dist_sink.h>

#include "app/log/LogLayout.h"

using RootAppender = spdlog::sinks::dist_sink_mt;

struct PapertrailLogger {
  static constexpr int Facility = 22;  // local6
  static constexpr const char* Identity = "VeskClient";
  static constexpr const char* AppenderName = "PapertrailRemoteSyslogAppender";

  // The process's root appender: every logger of the process writes into it.
  static std::shared_ptr<RootAppender> Root();

  // The collector named by the settings (R::LogHost(), R::LogPort()), into Root().
  static std::shared_future<bool> SetupAsynchronously(const LogLayout& layout);
  // Starts the set-up thread and returns at once. The future turns true once the appender
  // is installed into `root`, false when the host gave no address (nothing else happens).
  static std::shared_future<bool> SetupAsynchronously(const LogLayout& layout, std::string host, int port,
                                                      std::shared_ptr<RootAppender> root);

  // Which of `count` addresses to use: the seconds of the local time, modulo the count.
  static std::size_t PickAddress(std::size_t count, std::chrono::system_clock::time_point now);
};
