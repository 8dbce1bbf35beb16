// Facts about the running program and machine, as the engine reports them.
#pragma once

#include <string>

namespace engine {

struct Platform {
  static std::string AppVersion();       // e.g. "0.1.0"
  static std::string DeviceModel();      // e.g. "x86_64 QEMU Standard PC"
  static std::string OperatingSystem();  // e.g. "Linux 6.1.0 Debian GNU/Linux 12 (bookworm)"
  // True unless built with NDEBUG and VESK_RELEASE (then only with VESK_DEVELOPMENT=1).
  static bool IsDevelopmentBuild();

  // Opens `url` in the system browser: spawns the opener (xdg-open) with the URL as its
  // only argument, never through a shell. False when it cannot be started.
  static bool OpenURL(const std::string& url);
  // Replaces the opener program (tests, desktops without xdg-open).
  static void SetURLOpener(const std::string& program);
};

}  // namespace engine
