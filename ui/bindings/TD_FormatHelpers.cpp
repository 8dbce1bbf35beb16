/*
 * Splits a count of seconds into days, hours, minutes and seconds by integer division and
 * remainder.
 */
#include "ui/bindings/TD_FormatHelpers.h"

namespace {

void ReplaceAll(std::string& text, std::string_view what, const std::string& with) {
  // The search resumes after the inserted text, so a replacement is not scanned again.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

std::string Two(long long v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

std::string TD_FormatHelpers::FormatGeneralUseTimer(long long totalSeconds, std::string_view pattern) {
  std::string text(pattern);
  // 90061 seconds fill all four placeholders with 1; a pattern without "{d}" drops the whole days.
  ReplaceAll(text, "{d}", std::to_string(totalSeconds / 86400));
  ReplaceAll(text, "{h}", std::to_string(totalSeconds / 3600 % 24));
  ReplaceAll(text, "{m}", std::to_string(totalSeconds / 60 % 60));
  ReplaceAll(text, "{s}", std::to_string(totalSeconds % 60));
  return text;
}

std::string TD_FormatHelpers::FormatHour(long long totalSeconds) {
  return std::to_string(totalSeconds / 3600 % 24) + ":" + Two(totalSeconds / 60 % 60) + ":" + Two(totalSeconds % 60);
}
