// The text shown to the user for a failed connection attempt.
#pragma once

#include <optional>
#include <string>

#include "net/transport/NetException.h"

namespace engine {
class Localization;
}

struct NetExceptionResolver {
  // Nothing without an exception. `localization` null: term keys as they stand.
  static std::optional<std::string> Resolve(const std::optional<NetException>& exception,
                                            const engine::Localization* localization = nullptr);

  static bool IsNoConnectionSocketError(int code);
  static bool IsNoConnectionWebStatus(int status);
};
