// The program's options: vesk [--headless] [--data-dir DIR] [--settings FILE]
// [--set KEY=VALUE]... [--frames N] [--quit-after-ms N] [--script FILE] [--export-pdn FILE]
// [--review FILE.pdn]
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
  bool headless = false;                      // null backends: no window, no audio device
  std::optional<std::string> dataDir;         // replaces the XDG data directory
  std::string settingsFile;                   // JSON object of settings (see R)
  std::map<std::string, std::string> overrides;
  std::uint64_t frames = 0;                   // run this many frames then quit (0: until quit)
  std::optional<std::uint64_t> quitAfterMs;   // quit after this much real time
  std::string script;                         // a script for the script runner; its result is the exit status
  std::optional<std::string> exportPdn;       // write the running (saved) or last game here, then quit
  std::optional<std::string> review;          // open this PDN file in the review screen
  bool help = false;

  // Parses argv[1..]; on a bad command line returns the error text and `out` is unspecified.
  static std::optional<std::string> Parse(const std::vector<std::string>& args, CommandLine& out);
  static std::string Usage();
};
