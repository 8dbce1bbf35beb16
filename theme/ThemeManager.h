// The loaded themes by id and the current one. The current theme's id is kept in the
// stored settings; every change is announced with UIEvents::Themes::ThemeChanged.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "theme/Theme.h"

class DataManager;

class ThemeManager {
 public:
  // The JSON text of a theme resource ("UI/ModernTheme"), absent when there is none.
  using ResourceLoader = std::function<std::optional<std::string>(std::string_view resource)>;

  static constexpr const char* DefaultThemeId = "modern";
  static constexpr const char* ModernThemeResource = "UI/ModernTheme";
  static constexpr const char* ClassicThemeResource = "UI/ClassicTheme";

  // Reads the resources from assets/themes/ (modern.json, classic.json).
  static std::optional<std::string> LoadFromAssets(std::string_view resource);

  explicit ThemeManager(DataManager& data, ResourceLoader loader = LoadFromAssets);
  ~ThemeManager();
  ThemeManager(const ThemeManager&) = delete;
  ThemeManager& operator=(const ThemeManager&) = delete;

  // The manager made last and not yet destroyed, or null (bindings find it here).
  static ThemeManager* Current();

  // Loads both themes, then makes the stored theme current (storing the settings once).
  // A resource that is missing or malformed is logged and left out.
  void Setup();

  // Throws std::invalid_argument ("themeId": "Cannot find theme with id") for an unknown id.
  const Theme& Get(const std::string& themeId) const;

  // Throws std::logic_error before Setup().
  const Theme& currentTheme() const;
  // Stores the theme's id in the settings (other fields kept), then raises ThemeChanged.
  void currentTheme(const Theme& theme);
  const std::string& currentThemeId() const { return currentTheme().id; }
  void currentThemeId(const std::string& themeId) { currentTheme(Get(themeId)); }

  const std::map<std::string, Theme>& themes() const { return themes_; }

 private:
  DataManager& data_;
  ResourceLoader loader_;
  std::map<std::string, Theme> themes_;
  const Theme* _currentTheme = nullptr;
};
