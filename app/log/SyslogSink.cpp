/*
 * Turns each log message into one syslog datagram and sends it over a UDP socket that the sink
 * owns from constructor to destructor. Host name and process id are read once at construction and
 * reused in every header. The logging call reaches sink_it_, which has Datagram build header and
 * formatted line, then sends the bytes without waiting.
 */
#include "app/log/SyslogSink.h"

#include <netinet/in.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <utility>

namespace {

// Larger datagrams do not fit UDP; a cut line beats a lost one.
constexpr std::size_t MaxDatagram = 60000;

// HOSTNAME is 1..255 printable US-ASCII characters, else the nil value.
std::string LocalHostName() {
  // The zeroed buffer and the length one short of it leave a terminator even when the name is cut,
  // so at most 255 characters remain.
  char buffer[256] = {};
  if (gethostname(buffer, sizeof buffer - 1) != 0) return "-";
  std::string name(buffer);
  if (name.empty()) return "-";
  for (char c : name)
    if (c < 33 || c > 126) return "-";
  return name;
}

std::string Timestamp(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto micros = duration_cast<microseconds>(time.time_since_epoch()).count();
  std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
  long fraction = static_cast<long>(micros % 1000000);
  // Division truncates towards zero, so times before 1970 leave a negative remainder. One
  // microsecond before the epoch gives seconds 0 and fraction -1, corrected to -1 and 999999,
  // which prints as 23:59:59.999999.
  if (fraction < 0) {
    fraction += 1000000;
    --seconds;
  }
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%06ldZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, fraction);
  return buffer;
}

// Cuts at `limit` bytes without splitting a UTF-8 sequence.
void Truncate(std::string& text, std::size_t limit) {
  if (text.size() <= limit) return;
  // text[end] is the first byte to be dropped. While it is a continuation byte the cut moves back
  // to the lead byte, so the whole character goes: "abcé" (5 bytes) at limit 4 becomes "abc".
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
}

}  // namespace

SyslogSink::SyslogSink(std::string name_, int facility_, std::string appName_, LogLayout layout_,
                       const sockaddr_storage& address_, socklen_t addressLength_)
    : name(std::move(name_)),
      facility(facility_),
      appName(std::move(appName_)),
      layout(std::move(layout_)),
      hostName(LocalHostName()),
      processId(std::to_string(getpid())),
      address(address_),
      addressLength(addressLength_) {
  // The family comes from the address, so the same code serves IPv4 and IPv6. If this throws, the
  // destructor does not run, and there is no descriptor to close.
  socketFd = ::socket(address.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  if (socketFd < 0) throw std::system_error(errno, std::generic_category(), "syslog socket");
}

SyslogSink::~SyslogSink() {
  if (socketFd >= 0) ::close(socketFd);
}

int SyslogSink::Severity(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::trace:
    case spdlog::level::debug: return 7;
    case spdlog::level::info: return 6;
    case spdlog::level::warn: return 4;
    case spdlog::level::err: return 3;
    case spdlog::level::critical: return 2;
    default: return 7;
  }
}

std::string_view SyslogSink::LevelName(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::trace:
    case spdlog::level::debug: return "DEBUG";
    case spdlog::level::info: return "INFO";
    case spdlog::level::warn: return "WARN";
    case spdlog::level::err: return "ERROR";
    case spdlog::level::critical: return "FATAL";
    default: return "DEBUG";
  }
}

std::string SyslogSink::Datagram(spdlog::level::level_enum level, std::chrono::system_clock::time_point time,
                                 std::string_view message) const {
  // The priority packs both codes into one number: facility 22 with an info line gives 22 * 8 + 6
  // = 182, hence "<182>1 ".
  std::string datagram = "<" + std::to_string(facility * 8 + Severity(level)) + ">1 ";
  datagram += Timestamp(time);
  datagram += ' ';
  datagram += hostName;
  datagram += ' ';
  datagram += appName;
  datagram += ' ';
  datagram += processId;
  datagram += " - - ";  // no message id, no structured data
  datagram += layout.Format(LevelName(level), message);
  // The limit covers header and line together, so an overlong message loses its tail and the
  // header stays whole.
  Truncate(datagram, MaxDatagram);
  return datagram;
}

void SyslogSink::sink_it_(const spdlog::details::log_msg& msg) {
  const std::string datagram =
      Datagram(msg.level, msg.time, std::string_view(msg.payload.data(), msg.payload.size()));
  // A failed send is this sink's business only: the caller never hears of it.
  (void)::sendto(socketFd, datagram.data(), datagram.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                 reinterpret_cast<const sockaddr*>(&address), addressLength);
}
