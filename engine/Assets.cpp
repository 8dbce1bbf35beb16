/*
 * Finds the assets folder by testing an ordered list of places and keeps the first match for the
 * rest of the process. Directory joins the two steps, Candidates and Find, and Path builds on it.
 */
#include "engine/Assets.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

std::vector<fs::path> Assets::Candidates() {
  std::vector<fs::path> places;
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("VESK_ASSETS"); env && *env) places.emplace_back(env);
  std::error_code ec;
  // Installed under any prefix: <prefix>/bin/vesk finds <prefix>/share/vesk.
  if (fs::path exe = fs::read_symlink("/proc/self/exe", ec); !ec)
    places.push_back(exe.parent_path().parent_path() / "share" / "vesk");
  places.emplace_back(VESK_INSTALL_ASSETS);
  // Where the Debian package puts them, when the build was configured for another prefix.
  if (fs::path(VESK_PACKAGE_ASSETS) != fs::path(VESK_INSTALL_ASSETS)) places.emplace_back(VESK_PACKAGE_ASSETS);
  places.emplace_back(VESK_SOURCE_ASSETS);
  return places;
}

bool Assets::IsAssetsDirectory(const fs::path& dir) {
  // With an error code, a missing or unreadable folder answers false instead of throwing, and the
  // search goes on.
  std::error_code ec;
  return fs::is_directory(dir / "sprites", ec) && fs::is_directory(dir / "i18n", ec);
}

fs::path Assets::Find(const std::vector<fs::path>& places) {
  std::string tried;
  for (const fs::path& place : places) {
    if (IsAssetsDirectory(place)) return fs::absolute(place);
    tried += (tried.empty() ? "" : ", ") + place.string();
  }
  throw AssetsMissing("no game assets (sprites/ and i18n/) in any of: " + tried +
                      "; set VESK_ASSETS to the assets folder");
}

const fs::path& Assets::Directory() {
  static std::mutex lock;
  static std::optional<fs::path> found;
  std::lock_guard guard(lock);
  // If Find throws, nothing is stored and the next call searches again.
  if (!found) found = Find(Candidates());
  return *found;
}

// An absolute argument replaces the directory, as the path operator defines.
fs::path Assets::Path(const fs::path& relative) { return Directory() / relative; }

}  // namespace engine
