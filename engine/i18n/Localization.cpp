/*
 * Turns JSON term tables into finished texts and tracks which language is current. Tables enter
 * through LoadTable or AddLanguage, which keep two stores in step: an ordered language list and
 * the term maps, joined by language code. Lookups resolve the current language on each call, so
 * there is no cache to refresh after a switch. A switch updates the current code first, then the
 * attached preferences, then the listeners. Load tables before attaching preferences, since a
 * stored language that is not loaded yet is ignored.
 */
#include "engine/i18n/Localization.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Preferences.h"

namespace engine {
namespace {

// The size check has to come first, because this form of std::equal reads as many bytes from b as
// a has. The casts matter because tolower is undefined for negative char values, which UTF-8 bytes
// can be.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::vector<std::string> Localization::LoadDirectory(const std::filesystem::path& dir) {
  std::vector<std::string> errors;
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // When the directory can't be opened the iterator equals the end, so the loop above is skipped
  // and this one message is the whole result.
  if (ec) {
    errors.push_back(dir.string() + ": " + ec.message());
    return errors;
  }
  std::sort(files.begin(), files.end());  // a stable language order
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    // A rejected table adds its message and the loop goes on, so the remaining files still load.
    if (!in || !LoadTable(text.str(), &error)) errors.push_back(path.filename().string() + ": " + error);
  }
  return errors;
}

bool Localization::LoadTable(std::string_view json, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  const nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  // With exceptions off, malformed text parses to a discarded value, which is not an object
  // either, so this test catches both cases.
  if (!doc.is_object()) return fail("not a JSON object");
  Language lang;
  const auto code = doc.find("code");
  const auto name = doc.find("name");
  const auto terms = doc.find("terms");
  if (code == doc.end() || !code->is_string() || code->get<std::string>().empty()) return fail("missing \"code\"");
  if (name == doc.end() || !name->is_string()) return fail("missing \"name\"");
  if (terms == doc.end() || !terms->is_object()) return fail("missing \"terms\" object");
  lang.code = code->get<std::string>();
  lang.name = name->get<std::string>();
  lang.nativeName = doc.value("nativeName", lang.name);
  if (auto rtl = doc.find("rightToLeft"); rtl != doc.end() && rtl->is_boolean()) lang.rightToLeft = rtl->get<bool>();
  std::map<std::string, std::string, std::less<>> table;
  for (const auto& [key, value] : terms->items()) {
    if (!value.is_string()) return fail("term \"" + key + "\" is not a string");
    table.emplace(key, value.get<std::string>());
  }
  // Nothing is stored before this point, so a rejected table leaves an earlier one with the same
  // code intact.
  AddLanguage(std::move(lang), std::move(table));
  return true;
}

void Localization::AddLanguage(Language language, std::map<std::string, std::string, std::less<>> terms) {
  tables_[language.code] = std::move(terms);
  for (auto& l : languages_) {
    if (l.code == language.code) {
      // Replacing in place keeps the language's position in the list.
      l = std::move(language);
      return;
    }
  }
  // Growth can move the elements, so pointers from FindLanguage must not be held across this call.
  languages_.push_back(std::move(language));
}

const Language* Localization::FindLanguage(std::string_view codeOrName) const {
  for (const auto& l : languages_) {
    if (EqualsIgnoreCase(l.code, codeOrName) || EqualsIgnoreCase(l.name, codeOrName)) return &l;
  }
  return nullptr;
}

bool Localization::SetCurrentLanguage(std::string_view codeOrName) {
  const Language* lang = FindLanguage(codeOrName);
  if (!lang) return false;
  // Keeps the table's own code rather than the caller's spelling: "arabic" is stored as "ar".
  current_ = lang->code;
  if (prefs_) {
    prefs_->SetString(kPreferenceKey, current_);
    prefs_->Flush();
  }
  // By id: a listener may add or remove listeners while they are told.
  std::vector<int> ids;
  for (const auto& [id, cb] : listeners_) ids.push_back(id);
  for (int id : ids) {
    auto it = listeners_.find(id);
    if (it != listeners_.end() && it->second) {
      // The copy keeps the callable alive if the listener removes itself while it runs.
      auto cb = it->second;
      cb();
    }
  }
  return true;
}

const Language& Localization::CurrentLanguage() const {
  static const Language kBareEnglish{kFallbackCode, "English", "English", false};
  if (const Language* l = FindLanguage(current_.empty() ? kFallbackCode : current_)) return *l;
  return kBareEnglish;
}

void Localization::AttachPreferences(Preferences* prefs) {
  prefs_ = prefs;
  if (!prefs_) return;
  if (auto stored = prefs_->GetString(kPreferenceKey)) {
    // A stored language we no longer ship leaves the current one as it is.
    if (const Language* l = FindLanguage(*stored)) {
      const std::string code = l->code;
      Preferences* keep = std::exchange(prefs_, nullptr);  // no write-back of what was just read
      SetCurrentLanguage(code);
      prefs_ = keep;
    }
  }
}

const std::map<std::string, std::string, std::less<>>* Localization::Table(std::string_view code) const {
  auto it = tables_.find(code);
  return it == tables_.end() ? nullptr : &it->second;
}

// An empty text counts as missing: if "ar" holds "" for a key, the English text is used, and if
// that is missing or empty too, the key comes back.
std::string Localization::GetIn(std::string_view code, std::string_view key) const {
  for (std::string_view c : {code, std::string_view(kFallbackCode)}) {
    if (const auto* table = Table(c)) {
      if (auto it = table->find(key); it != table->end() && !it->second.empty()) return it->second;
    }
  }
  return std::string(key);
}

std::string Localization::Get(std::string_view key) const { return GetIn(CurrentLanguage().code, key); }

// Unlike GetIn, this has no English fallback, and a key with an empty text counts as present.
bool Localization::Has(std::string_view code, std::string_view key) const {
  const auto* table = Table(code);
  return table && table->contains(key);
}

std::vector<std::string> Localization::Keys(std::string_view code) const {
  std::vector<std::string> keys;
  if (const auto* table = Table(code)) {
    for (const auto& [k, v] : *table) keys.push_back(k);
  }
  return keys;
}

std::string Localization::FormatText(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size());
  size_t i = 0;
  while (i < pattern.size()) {
    if (pattern[i] == '{') {
      size_t j = i + 1;
      size_t index = 0;
      // Reads at most three digits, so index stays below 1000 and can't overflow. In "{1234}" the
      // scan stops at the 4, which is not a closing brace, so the text stays literal.
      while (j < pattern.size() && j - i <= 3 && std::isdigit(static_cast<unsigned char>(pattern[j]))) {
        index = index * 10 + static_cast<size_t>(pattern[j] - '0');
        ++j;
      }
      if (j > i + 1 && j < pattern.size() && pattern[j] == '}' && index < args.size()) {
        // The argument goes straight to the output and is not scanned again, so a "{0}" inside it
        // survives.
        out += args[index];
        i = j + 1;
        continue;
      }
    }
    // Only one character is copied after a failed match, so "{{0}" still yields a brace followed
    // by the first argument.
    out.push_back(pattern[i++]);
  }
  return out;
}

std::string Localization::Format(std::string_view key, const std::vector<std::string>& args) const {
  return FormatText(Get(key), args);
}

std::string Localization::QuestionTitle(std::string_view key) const {
  const std::string pattern = IsRightToLeft() ? "{1} {0}" : "{0}{1}";
  return FormatText(pattern, {Get(key), Get(Term("generic_symbol_qmark"))});
}

int Localization::AddListener(std::function<void()> onLanguageChanged) {
  // Ids only count up, so a stale id can't remove a later listener.
  const int id = nextListener_++;
  listeners_[id] = std::move(onLanguageChanged);
  return id;
}

void Localization::RemoveListener(int id) { listeners_.erase(id); }

namespace {
Localization* current = nullptr;
}

Localization* Localization::Current() { return current; }
void Localization::SetCurrent(Localization* localization) { current = localization; }

}  // namespace engine
