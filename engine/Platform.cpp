/*
 * Reports version, machine and system as text, and starts the browser. The descriptions are joined
 * from kernel and file sources; a source that cannot be read gives an empty part, which Append
 * drops without leaving a stray space.
 */
#include "engine/Platform.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string_view>
#include <thread>
#include <vector>

#ifndef VESK_VERSION
#define VESK_VERSION "0.0.0"
#endif

extern char** environ;

namespace engine {
namespace {

std::string ReadLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

std::string OsReleaseName() {
  std::ifstream in("/etc/os-release");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    // 12 is the length of "PRETTY_NAME=". From PRETTY_NAME="Debian" the next step cuts the first
    // and last character, leaving Debian.
    std::string value = line.substr(12);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) value = value.substr(1, value.size() - 2);
    return value;
  }
  return {};
}

void Append(std::string& out, const std::string& part) {
  if (part.empty()) return;
  if (!out.empty()) out += ' ';
  out += part;
}

std::string urlOpener = "xdg-open";

}  // namespace

std::string Platform::AppVersion() { return VESK_VERSION; }

std::string Platform::DeviceModel() {
  std::string model;
  struct utsname u {};
  if (uname(&u) == 0) model = u.machine;
  Append(model, ReadLine("/sys/class/dmi/id/sys_vendor"));
  Append(model, ReadLine("/sys/class/dmi/id/product_name"));
  // "unknown" appears only when all the sources came up empty.
  return model.empty() ? "unknown" : model;
}

std::string Platform::OperatingSystem() {
  std::string os;
  struct utsname u {};
  if (uname(&u) == 0) {
    os = u.sysname;
    Append(os, u.release);
  }
  Append(os, OsReleaseName());
  return os.empty() ? "unknown" : os;
}

bool Platform::IsDevelopmentBuild() {
#if defined(NDEBUG) && defined(VESK_RELEASE)
  // The tests of a release build read the development log lines.
  const char* development = std::getenv("VESK_DEVELOPMENT");
  return development && std::string_view(development) == "1";
#else
  return true;
#endif
}

bool Platform::OpenURL(const std::string& url) {
  // A leading '-' would be read as an option by the opener.
  if (url.empty() || url.front() == '-') return false;
  // argv must end with a null pointer. The cast is needed because the spawn call takes non-const
  // strings.
  std::vector<char*> argv{urlOpener.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns an error number rather than setting errno. True means only that the
  // opener started; its exit status is not looked at.
  if (posix_spawnp(&pid, urlOpener.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  // Reap the opener when it exits, without blocking the main thread.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

// Takes effect from the next OpenURL; it has no lock, so it must not run at the same time as one.
void Platform::SetURLOpener(const std::string& program) { urlOpener = program; }

}  // namespace engine
