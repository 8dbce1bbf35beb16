/*
 * Splits URLs into the parts a connection needs and offers small helpers for encoding, loopback
 * checks and shortened messages. All are pure functions on text; IsLoopbackHost does no name
 * lookup.
 */
#include "net/transport/Url.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

std::optional<ParsedURL> ParseURL(std::string_view url) {
  const auto sep = url.find("://");
  if (sep == std::string_view::npos) return std::nullopt;
  ParsedURL out;
  out.scheme = std::string(url.substr(0, sep));
  std::transform(out.scheme.begin(), out.scheme.end(), out.scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::string defaultPort;
  if (out.scheme == "ws" || out.scheme == "http") defaultPort = "80";
  else if (out.scheme == "wss" || out.scheme == "https") defaultPort = "443";
  else return std::nullopt;

  std::string_view rest = url.substr(sep + 3);
  const auto slash = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, slash);
  std::string_view target = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
  if (authority.find('@') != std::string_view::npos) return std::nullopt;  // no credentials in URLs

  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // Stored without brackets, the form that inet_pton and the resolver take.
    out.host = std::string(authority.substr(1, close - 1));
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      out.port = std::string(after.substr(1));
    }
  } else {
    const auto colon = authority.rfind(':');
    out.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) out.port = std::string(authority.substr(colon + 1));
  }
  if (out.host.empty()) return std::nullopt;
  if (out.port.empty()) out.port = defaultPort;
  if (!std::all_of(out.port.begin(), out.port.end(), [](unsigned char c) { return std::isdigit(c); }))
    return std::nullopt;

  // A fragment is not sent to servers, so it is cut off.
  const auto hash = target.find('#');
  out.target = std::string(target.substr(0, hash));
  if (out.target.empty() || out.target.front() == '?') out.target.insert(0, "/");
  return out;
}

std::string PercentEncode(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  // Unsigned matters: a negative char would give a negative index into kHex. A space, 0x20,
  // becomes "%20".
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

bool IsLoopbackHost(std::string_view host) {
  std::string h(host);
  std::transform(h.begin(), h.end(), h.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (h == "localhost") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, h.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

std::string WithoutQuery(std::string_view url) {
  // With neither mark found, the length is npos and the whole URL is kept.
  return std::string(url.substr(0, url.find_first_of("?#")));
}
