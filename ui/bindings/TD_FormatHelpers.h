// Durations as text.
#pragma once

#include <string>
#include <string_view>

struct TD_FormatHelpers {
  // Every "{d}", "{h}", "{m}" and "{s}" of `pattern` replaced by the days, hours (0-23),
  // minutes (0-59) and seconds (0-59) of `totalSeconds`, unpadded.
  static std::string FormatGeneralUseTimer(long long totalSeconds, std::string_view pattern);
  // "H:MM:SS" of the part below one day: 3 h 5 min 9 s is "3:05:09", 26 h is "2:00:00".
  static std::string FormatHour(long long totalSeconds);
};
