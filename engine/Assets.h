// Where the game's assets (sprites, texts, themes, fonts) are: $VESK_ASSETS, then the
// installed share/vesk (next to the running program's bin/, then the configured install
// prefix, then the Debian package's /usr), then the source tree the program was built from. A folder counts when it
// holds sprites/ and i18n/.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

struct AssetsMissing : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Assets {
  // The places looked at, in order.
  static std::vector<std::filesystem::path> Candidates();
  // The first candidate that holds assets (found once per process); throws AssetsMissing
  // naming every place tried.
  static const std::filesystem::path& Directory();
  // Directory() / relative.
  static std::filesystem::path Path(const std::filesystem::path& relative);
  static bool IsAssetsDirectory(const std::filesystem::path& dir);
  // The first of `places` that holds assets, made absolute; throws AssetsMissing naming them all.
  static std::filesystem::path Find(const std::vector<std::filesystem::path>& places);
};

}  // namespace engine
