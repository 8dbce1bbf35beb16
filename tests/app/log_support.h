// Test helpers for the logger: a loopback UDP collector and an RFC 5424 header parser.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/log/Logger.h"

namespace logtest {

// A UDP socket on 127.0.0.1 with a port of the system's choice.
class UdpCollector {
 public:
  UdpCollector() {
    fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) throw std::runtime_error("bind");
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
  }
  ~UdpCollector() { ::close(fd); }
  UdpCollector(const UdpCollector&) = delete;
  UdpCollector& operator=(const UdpCollector&) = delete;

  int Port() const { return port; }

  // The next datagram, or nothing within `wait` (a safety net against hanging, not a
  // measurement).
  std::optional<std::string> Receive(std::chrono::milliseconds wait = std::chrono::seconds(5)) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return std::nullopt;
    std::string buffer(70000, '\0');
    const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
    if (got < 0) return std::nullopt;
    buffer.resize(static_cast<std::size_t>(got));
    return buffer;
  }

 private:
  int fd = -1;
  int port = 0;
};

// The fields of "<PRI>VERSION SP TIMESTAMP SP HOSTNAME SP APP-NAME SP PROCID SP MSGID SP SD SP MSG".
struct SyslogFields {
  int pri = -1;
  std::string version, timestamp, hostname, appName, procId, msgId, structuredData, message;
};

inline std::optional<SyslogFields> ParseSyslog(const std::string& datagram) {
  if (datagram.empty() || datagram[0] != '<') return std::nullopt;
  const auto close = datagram.find('>');
  if (close == std::string::npos || close < 2 || close > 4) return std::nullopt;
  SyslogFields fields;
  fields.pri = std::stoi(datagram.substr(1, close - 1));
  std::size_t at = close + 1;
  std::string* parts[] = {&fields.version,  &fields.timestamp, &fields.hostname,      &fields.appName,
                          &fields.procId,   &fields.msgId,     &fields.structuredData};
  for (std::string* part : parts) {
    const auto space = datagram.find(' ', at);
    if (space == std::string::npos) return std::nullopt;
    *part = datagram.substr(at, space - at);
    at = space + 1;
  }
  fields.message = datagram.substr(at);
  return fields;
}

inline Logger::Options TestOptions(bool debugBuild, int port, std::string host = "127.0.0.1") {
  Logger::Options options;
  options.debugBuild = debugBuild;
  options.version = "1.4.2";
  options.deviceModel = "Test Rig 7";
  options.operatingSystem = "TestOS 3.1";
  options.logHost = std::move(host);
  options.logPort = port;
  return options;
}

inline std::string Line(const std::string& level, const std::string& message) {
  return "[1.4.2][Test Rig 7][TestOS 3.1][" + level + "]: " + message + "\n";
}

// A logger's own first line races its remote set-up: it is sent only when the set-up won.
// Once RemoteReady() has answered it is queued or gone; this takes it off the collector.
// False when anything else was waiting there.
inline bool SkipStartLine(UdpCollector& collector) {
  bool onlyStart = true;
  while (auto early = collector.Receive(std::chrono::milliseconds(0)))
    onlyStart = onlyStart && early->find("Logger initialized...") != std::string::npos;
  return onlyStart;
}

}  // namespace logtest
