// The platform's analytics sink: named custom events appended, one JSON object per line,
// to analytics.jsonl in the data directory (or a file chosen with SetFile).
//   {"event":"AppLaunch","time":"2024-05-01T10:20:30.123Z","version":"0.1.0"}
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

struct Analytics {
  // Appends one event line; false (and a console warning) when the file cannot be written.
  // An empty name is refused.
  static bool CustomEvent(std::string_view name);
  static std::filesystem::path File();
  // Replaces the file (tests); an empty path goes back to the data directory's.
  static void SetFile(const std::filesystem::path& file);
  // Events written since the start of the process.
  static std::size_t sentCount();
};

}  // namespace engine
