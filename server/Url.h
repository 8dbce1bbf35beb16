#pragma once
// Request targets, query strings and form bodies.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

using Params = std::vector<std::pair<std::string, std::string>>;

struct Target {
  std::string_view path;
  std::string_view query;  // without the '?'
};

Target                     SplitTarget(std::string_view target);
// Percent-decodes; '+' is a space in form bodies and queries. Nothing on a broken escape.
std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace = true);
// key=value pairs joined by '&'; pairs that fail to decode are left out.
Params                     ParseParams(std::string_view text);
// The first value of `key`, if any.
std::optional<std::string> Param(const Params& params, std::string_view key);
std::string                PercentEncode(std::string_view text);

}  // namespace server
