// The parts of the URLs our clients open, and the rule for where plain (unencrypted)
// connections may go.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct ParsedURL {
  std::string scheme;  // lower case: ws, wss, http, https
  std::string host;    // without brackets for IPv6 literals
  std::string port;    // the scheme's default when the URL has none
  std::string target;  // path and query, at least "/"
  bool Secure() const { return scheme == "wss" || scheme == "https"; }
};

// Nothing when `url` is not an absolute ws/wss/http/https URL with a host.
std::optional<ParsedURL> ParseURL(std::string_view url);

// RFC 3986 unreserved characters stay, every other byte becomes %XX.
std::string PercentEncode(std::string_view value);

// "localhost" and literal loopback addresses (127.0.0.0/8, ::1). Plain ws/http is
// allowed only to these.
bool IsLoopbackHost(std::string_view host);

// `url` without its query and fragment: URLs are logged this way, so a token carried in
// the query never reaches a log line.
std::string WithoutQuery(std::string_view url);
