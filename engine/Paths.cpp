/*
 * Picks the data directory and creates it with owner-only access. A directory set by the caller
 * wins; otherwise the default is worked out from the environment on each call.
 */
#include "engine/Paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

std::mutex lock;
std::optional<std::filesystem::path> chosen;

}  // namespace

std::filesystem::path Paths::DefaultDataDirectory() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "vesk";
  const char* home = std::getenv("HOME");
  // With HOME unset or empty the result is /tmp/.local/share/vesk.
  std::filesystem::path base = home && home[0] ? std::filesystem::path(home) : std::filesystem::path("/tmp");
  return base / ".local" / "share" / "vesk";
}

std::filesystem::path Paths::DataDirectory() {
  std::lock_guard guard(lock);
  return chosen ? *chosen : DefaultDataDirectory();
}

void Paths::SetDataDirectory(const std::filesystem::path& dir) {
  std::lock_guard guard(lock);
  chosen = dir;
}

void Paths::EnsurePrivateDirectory(const std::filesystem::path& dir) {
  // Parents that do not exist yet are made owner-only too, as the XDG rules ask.
  std::filesystem::path at;
  // For /a/b this tries "/", "/a", then "/a/b". Existing parents keep their mode.
  for (const auto& part : dir) {
    at /= part;
    if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST)
      throw std::runtime_error("cannot create " + at.string() + ": " + std::strerror(errno));
  }
  struct stat st {};
  // EEXIST also comes back for a plain file of that name, so the kind is checked here.
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    throw std::runtime_error(dir.string() + " is not a directory");
  if ((st.st_mode & 0777) != 0700 && ::chmod(dir.c_str(), 0700) != 0)
    throw std::runtime_error("cannot make " + dir.string() + " private: " + std::strerror(errno));
}

}  // namespace engine
