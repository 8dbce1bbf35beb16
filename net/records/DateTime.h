// A point in time on the wire: ISO 8601 text, kept at microsecond precision in UTC.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace QXNetwork {

struct DateTime {
  std::chrono::sys_time<std::chrono::microseconds> time{};

  // "2024-05-01T12:30:05Z", "2024-05-01T12:30:05.250+02:00", ... (no offset: UTC).
  // Absent for anything that is not such a text or names an impossible date.
  static std::optional<DateTime> Parse(std::string_view text);

  // Round-trip form: "2024-05-01T10:30:05.25Z" (fraction only when there is one).
  std::string ToIso() const;
  // The standard text form, to the second: "2024-05-01T10:30:05Z". Records that compare
  // timestamps by their text compare this.
  std::string ToText() const;
  std::chrono::sys_seconds Seconds() const;

  bool operator==(const DateTime&) const = default;
  auto operator<=>(const DateTime&) const = default;
};

// Equal when both are absent or both give the same standard text.
bool SameText(const std::optional<DateTime>& a, const std::optional<DateTime>& b);
std::size_t HashText(const std::optional<DateTime>& value);

}  // namespace QXNetwork
