// Facts about the running program and machine, as the engine reports them.
#pragma once

#include <string>

namespace engine {

struct Platform {
  static std::string AppVersion();       // e.g. "0.1.0"
  static std::string DeviceModel();      // e.g. "x86_64 QEMU Standard PC"
  static std::string OperatingSystem();  // e.g. "Linux 6.1.0 Debian GNU/Linux 12 (bookworm)"
  static bool IsDevelopmentBuild();      // true unless built with NDEBUG and VESK_RELEASE
};

}  // namespace engine
