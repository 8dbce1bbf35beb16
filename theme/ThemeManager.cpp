/*
 * Loads the two themes into a map, keeps a pointer to the current one and announces changes. Setup
 * and the setters all end in currentTheme(theme), which looks up the id, stores it and then raises
 * the event.
 */
#include "theme/ThemeManager.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/G.h"
#include "app/events/UIEvents.h"
#include "app/log/Logger.h"
#include "app/persistence/DataManager.h"
#include "engine/Assets.h"
#include "engine/ui/Sprites.h"

namespace {
ThemeManager* current = nullptr;
}

std::optional<std::string> ThemeManager::LoadFromAssets(std::string_view resource) {
  const char* file = resource == ModernThemeResource    ? "modern.json"
                     : resource == ClassicThemeResource ? "classic.json"
                                                        : nullptr;
  if (!file) return std::nullopt;
  std::ifstream in(engine::Assets::Path("themes") / file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

ThemeManager::ThemeManager(DataManager& data, ResourceLoader loader) : data_(data), loader_(std::move(loader)) {
  current = this;
}

ThemeManager::~ThemeManager() {
  // Destroying an older manager must not clear the pointer to a newer one.
  if (current == this) current = nullptr;
}

ThemeManager* ThemeManager::Current() { return current; }

void ThemeManager::Setup() {
  themes_.clear();
  // The pointer refers into the map just cleared, so it is reset too; if setup then fails,
  // currentTheme reports the missing theme.
  _currentTheme = nullptr;
  for (const char* resource : {ModernThemeResource, ClassicThemeResource}) {
    std::optional<std::string> text = loader_ ? loader_(resource) : std::nullopt;
    if (!text) {
      G::Log().Error(std::string("[ThemeManager] Theme resource not found: ") + resource);
      continue;
    }
    try {
      Theme theme = Theme::FromJson(*text);
      // The id is copied before the theme is moved. Two resources with the same id leave the later
      // one in the map.
      std::string id = theme.id;
      themes_.insert_or_assign(std::move(id), std::move(theme));
    } catch (const std::exception& e) {
      G::Log().Error(std::string("[ThemeManager] Theme resource ") + resource + " unreadable: " + e.what());
    }
  }
  // A stored id that did not load makes Get throw out of Setup.
  currentThemeId(data_.settings().themeId.value_or(DefaultThemeId));
}

const Theme& ThemeManager::Get(const std::string& themeId) const {
  auto it = themes_.find(themeId);
  if (it == themes_.end())
    throw std::invalid_argument("Cannot find theme with id (Parameter 'themeId')\nActual value was " + themeId + ".");
  return it->second;
}

const Theme& ThemeManager::currentTheme() const {
  if (!_currentTheme) throw std::logic_error("ThemeManager: no current theme before Setup()");
  return *_currentTheme;
}

void ThemeManager::currentTheme(const Theme& theme) {
  // Keep a theme of our own map: a caller's copy may not outlive the call.
  _currentTheme = &Get(theme.id);
  Settings settings = data_.settings();
  settings.themeId = _currentTheme->id;
  data_.settings(settings);
  // Raised last, so listeners already read the new theme and the stored id.
  UIEvents::Themes::ThemeChanged().Trigger();
}
