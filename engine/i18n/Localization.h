// Languages, their term tables and the current language.
//
// Every text shown to the player is a term key looked up here. Code names a key with
// Term("generic_term_ok") (a plain string_view marker): a test scans the source tree
// for Term calls with a literal key and checks that each such key exists in every
// table. Keys that come from data (scene or theme files) are passed to Get as they are.
//
// Tables are assets/i18n/<code>.json:
//   {"code": "ar", "name": "Arabic", "nativeName": "العربية", "rightToLeft": true,
//    "terms": {"generic_term_ok": "حسنًا", ...}}
// Texts may hold {0}, {1}... placeholders, filled by Format.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Preferences;

// Marks a term key in code; see the header comment.
constexpr std::string_view Term(std::string_view key) { return key; }

struct Language {
  std::string code;        // "en", "ar", ...
  std::string name;        // English name: "English", "Arabic", ...
  std::string nativeName;  // as the language writes itself, for language buttons
  bool rightToLeft = false;
};

class Localization {
 public:
  // Preference key (outside the game's own namespace) holding the current language code.
  static constexpr const char* kPreferenceKey = "localization.language";
  static constexpr const char* kFallbackCode = "en";

  // The program's localization service (set by the program; null in tests that make their own).
  static Localization* Current();
  static void SetCurrent(Localization* localization);

  // Reads every *.json table in `dir`; returns one message per file that could not be read.
  std::vector<std::string> LoadDirectory(const std::filesystem::path& dir);
  // Adds or replaces the language described by one table's JSON text.
  bool LoadTable(std::string_view json, std::string* error = nullptr);
  void AddLanguage(Language language, std::map<std::string, std::string, std::less<>> terms);

  const std::vector<Language>& Languages() const { return languages_; }
  // By code or English name, ignoring case: "ar", "Arabic", "arabic".
  const Language* FindLanguage(std::string_view codeOrName) const;

  // Makes a loaded language current, stores its code (with an attached store) and tells
  // the listeners. An unknown language changes nothing and gives false.
  bool SetCurrentLanguage(std::string_view codeOrName);
  // The current language; English (or a bare English entry) until one is chosen.
  const Language& CurrentLanguage() const;
  const std::string& CurrentLanguageName() const { return CurrentLanguage().name; }
  bool IsRightToLeft() const { return CurrentLanguage().rightToLeft; }

  // Remembers the current language in `prefs` from now on and switches to the stored
  // one, if any and known. `prefs` must outlive this object or be detached with nullptr.
  void AttachPreferences(Preferences* prefs);

  // The current language's text, else English's, else the key itself.
  std::string Get(std::string_view key) const;
  // The same for a given language code.
  std::string GetIn(std::string_view code, std::string_view key) const;
  bool Has(std::string_view code, std::string_view key) const;
  std::vector<std::string> Keys(std::string_view code) const;  // sorted

  // Get(key) with {0}, {1}... replaced by `args`.
  std::string Format(std::string_view key, const std::vector<std::string>& args) const;
  // "{0}" -> args[0] and so on; placeholders without an argument are left as they are.
  static std::string FormatText(std::string_view pattern, const std::vector<std::string>& args);
  // "<term><?>", or "<?> <term>" when the current language is written right to left.
  std::string QuestionTitle(std::string_view key) const;

  // Called after every change of the current language (labels re-read their terms).
  int AddListener(std::function<void()> onLanguageChanged);
  void RemoveListener(int id);

 private:
  const std::map<std::string, std::string, std::less<>>* Table(std::string_view code) const;

  std::vector<Language> languages_;
  std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> tables_;
  std::string current_;  // code; empty = fallback
  Preferences* prefs_ = nullptr;
  std::map<int, std::function<void()>> listeners_;
  int nextListener_ = 1;
};

}  // namespace engine
