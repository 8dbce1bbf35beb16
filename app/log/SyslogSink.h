// A logging sink that sends every line as one RFC 5424 syslog datagram over UDP:
// "<PRI>1 TIMESTAMP HOSTNAME APP-NAME PROCID - - LINE", the line formatted by the layout.
#pragma once

#include <sys/socket.h>

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>

#include <spdlog/sinks/base_sink.h>

#include "app/log/LogLayout.h"

class SyslogSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  // `address` is the collector's (IPv4 or IPv6). Throws std::system_error when no socket
  // can be opened.
  SyslogSink(std::string name, int facility, std::string appName, LogLayout layout,
             const sockaddr_storage& address, socklen_t addressLength);
  ~SyslogSink() override;
  SyslogSink(const SyslogSink&) = delete;
  SyslogSink& operator=(const SyslogSink&) = delete;

  const std::string& Name() const { return name; }

  // Severity codes of the syslog standard for the library's levels.
  static int Severity(spdlog::level::level_enum level);
  // The level's name as lines show it: DEBUG, INFO, WARN, ERROR.
  static std::string_view LevelName(spdlog::level::level_enum level);
  // The whole datagram for one line.
  std::string Datagram(spdlog::level::level_enum level, std::chrono::system_clock::time_point time,
                       std::string_view message) const;

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override;
  void flush_() override {}

 private:
  std::string name;
  int facility;
  std::string appName;
  LogLayout layout;
  std::string hostName;
  std::string processId;
  sockaddr_storage address{};
  socklen_t addressLength = 0;
  int socketFd = -1;
};
