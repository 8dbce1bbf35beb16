// Where the program keeps its files.
#pragma once

#include <filesystem>

namespace engine {

struct Paths {
  // $XDG_DATA_HOME/vesk, or ~/.local/share/vesk when that is unset or not absolute.
  static std::filesystem::path DefaultDataDirectory();
  // The directory in use: the default unless replaced (--data-dir).
  static std::filesystem::path DataDirectory();
  static void SetDataDirectory(const std::filesystem::path& dir);
  // Creates `dir` (and missing parents) and makes `dir` itself owner-only (0700).
  // Throws std::runtime_error when that fails.
  static void EnsurePrivateDirectory(const std::filesystem::path& dir);
  // The game's assets: $VESK_ASSETS, else the first folder named assets holding
  // assets/sprites beside or above the program or the working directory, else "assets".
  static std::filesystem::path AssetsDirectory();
};

}  // namespace engine
