// The player's own settings, stored under "app-settings".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "net/records/Json.h"

struct Settings {
  std::int32_t version = 4;  // layout version of the stored settings; 4 is current
  bool didSelectLanguage = false;
  float musicVolume = 0.5f;  // 0..1
  float sfxVolume = 0.75f;   // 0..1
  std::optional<std::string> themeId = "modern";

  static constexpr std::int32_t CurrentVersion = 4;
  static constexpr const char* PersistenceKey = "app-settings";
  static const Settings& defaultSettings();

  bool operator==(const Settings&) const = default;
};

// Stored members missing from the text read as zero values (0, false, absent), not as the
// defaults above: those apply only when nothing is stored.
QXNetwork::Json ToJson(const Settings& settings);
void FromJson(const QXNetwork::Json& json, Settings& settings);
std::string ToString(const Settings& settings);
