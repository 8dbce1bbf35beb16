/*
 * Checks how the localization loads language tables, picks a language, looks up and formats terms,
 * and remembers the choice. The LocalizationTest fixture loads an English and an Arabic table
 * whose terms differ on purpose, so that fallbacks show. MemoryPrefs stands in for the stored
 * preferences and counts flushes, which lets a test tell a restored language from a newly stored
 * one. The load tests start from an empty Localization instead.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/Preferences.h"
#include "engine/i18n/Localization.h"

namespace {

using engine::Localization;

// Just enough of a store to see what the localization writes and reads.
class MemoryPrefs : public engine::Preferences {
 public:
  // An absent key gives nullopt, which keeps "never stored" apart from a stored empty string.
  std::optional<std::string> GetString(const std::string& key) const override {
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  void SetString(const std::string& key, const std::string& value) override { values[key] = value; }
  void DeleteKey(const std::string& key) override { values.erase(key); }
  bool HasKey(const std::string& key) const override { return values.contains(key); }
  void Flush() override { ++flushes; }
  std::map<std::string, std::string> values;
  int flushes = 0;
};

class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(loc.LoadTable(R"({"code":"en","name":"English","terms":{
        "generic_term_ok":"OK","generic_symbol_qmark":"?","generic_term_exit":"Exit",
        "only_english":"Only in English","greet":"Hello {0}, you have {1} coins"}})"));
    // Leaves out only_english and gives blank an empty text, a term the English table lacks; the
    // fallback test relies on both.
    ASSERT_TRUE(loc.LoadTable(R"({"code":"ar","name":"Arabic","nativeName":"العربية","rightToLeft":true,
        "terms":{"generic_term_ok":"حسنًا","generic_symbol_qmark":"؟","generic_term_exit":"خروج",
        "greet":"مرحبا {0}، لديك {1} عملة","blank":""}})"));
  }
  Localization loc;
};

TEST_F(LocalizationTest, StartsInEnglishAndSwitchesByCodeOrName) {
  EXPECT_EQ(loc.CurrentLanguage().code, "en");
  EXPECT_FALSE(loc.IsRightToLeft());
  EXPECT_EQ(loc.Get("generic_term_ok"), "OK");
  EXPECT_TRUE(loc.SetCurrentLanguage("Arabic"));
  EXPECT_EQ(loc.CurrentLanguageName(), "Arabic");
  EXPECT_TRUE(loc.IsRightToLeft());
  EXPECT_EQ(loc.Get("generic_term_ok"), "حسنًا");
  // Codes match regardless of case: the table says "en".
  EXPECT_TRUE(loc.SetCurrentLanguage("EN"));
  EXPECT_EQ(loc.CurrentLanguage().code, "en");
  EXPECT_EQ(loc.FindLanguage("ar")->nativeName, "العربية");
}

TEST_F(LocalizationTest, UnknownLanguageChangesNothing) {
  ASSERT_TRUE(loc.SetCurrentLanguage("ar"));
  EXPECT_FALSE(loc.SetCurrentLanguage("Klingon"));
  EXPECT_EQ(loc.CurrentLanguage().code, "ar");
}

TEST_F(LocalizationTest, MissingOrEmptyTermFallsBackToEnglishThenToTheKey) {
  ASSERT_TRUE(loc.SetCurrentLanguage("ar"));
  EXPECT_EQ(loc.Get("only_english"), "Only in English");
  EXPECT_EQ(loc.Get("blank"), "blank");  // empty text in both: the key
  EXPECT_EQ(loc.Get("no_such_term"), "no_such_term");
  // A language that is not loaded falls back to English, not to the current language, which is
  // Arabic here.
  EXPECT_EQ(loc.GetIn("xx", "generic_term_ok"), "OK");
}

TEST_F(LocalizationTest, FormatFillsNumberedPlaceholders) {
  EXPECT_EQ(loc.Format("greet", {"Ann", "12"}), "Hello Ann, you have 12 coins");
  ASSERT_TRUE(loc.SetCurrentLanguage("ar"));
  EXPECT_EQ(loc.Format("greet", {"Ann", "12"}), "مرحبا Ann، لديك 12 عملة");
  EXPECT_EQ(Localization::FormatText("{1}-{0}-{1}", {"a", "b"}), "b-a-b");
  // With one argument, {2} is out of range, {x} and {} hold no number and the last brace is never
  // closed; such pieces stay as typed.
  EXPECT_EQ(Localization::FormatText("{0} {2} {x} {} {", {"a"}), "a {2} {x} {} {");
  EXPECT_EQ(Localization::FormatText("{0}...", {"Connecting"}), "Connecting...");
}

TEST_F(LocalizationTest, QuestionTitleFollowsWritingDirection) {
  EXPECT_EQ(loc.QuestionTitle("generic_term_exit"), "Exit?");
  ASSERT_TRUE(loc.SetCurrentLanguage("ar"));
  // The mark is a translated term too. In a right-to-left language it goes in front, followed by a
  // space; in English it is appended without one.
  EXPECT_EQ(loc.QuestionTitle("generic_term_exit"), "؟ خروج");
}

TEST_F(LocalizationTest, ListenersHearEachChangeAndCanUnsubscribe) {
  int calls = 0;
  const int id = loc.AddListener([&] { ++calls; });
  loc.SetCurrentLanguage("ar");
  loc.SetCurrentLanguage("nope");
  // Two calls but one notification: the unknown language changed nothing, so the listener was not
  // told.
  EXPECT_EQ(calls, 1);
  loc.RemoveListener(id);
  loc.SetCurrentLanguage("en");
  EXPECT_EQ(calls, 1);
}

TEST_F(LocalizationTest, StoredLanguageIsRestoredAndChangesAreWrittenThrough) {
  MemoryPrefs prefs;
  prefs.values[Localization::kPreferenceKey] = "ar";
  loc.AttachPreferences(&prefs);
  EXPECT_EQ(loc.CurrentLanguage().code, "ar");
  EXPECT_EQ(prefs.flushes, 0);  // reading back is not a change to store
  loc.SetCurrentLanguage("English");
  // Selected by name but stored as the code, the same form that was read back above.
  EXPECT_EQ(prefs.values[Localization::kPreferenceKey], "en");
  EXPECT_EQ(prefs.flushes, 1);
  // Detaches the store before it goes out of scope, since loc belongs to the fixture and outlives
  // this local.
  loc.AttachPreferences(nullptr);
}

TEST_F(LocalizationTest, UnknownStoredLanguageKeepsTheCurrentOne) {
  MemoryPrefs prefs;
  prefs.values[Localization::kPreferenceKey] = "tlh";
  loc.AttachPreferences(&prefs);
  EXPECT_EQ(loc.CurrentLanguage().code, "en");
  EXPECT_EQ(prefs.values[Localization::kPreferenceKey], "tlh");  // not overwritten
  loc.AttachPreferences(nullptr);
}

TEST(LocalizationLoad, MalformedTablesAreRefusedWithAReason) {
  Localization loc;
  // In order: no JSON, an array at the top, no code, no name, terms that are not an object, and a
  // term whose value is a number.
  const char* bad[] = {
      "not json", "[1,2]", R"({"name":"X","terms":{}})", R"({"code":"x","terms":{}})",
      R"({"code":"x","name":"X","terms":[]})", R"({"code":"x","name":"X","terms":{"k":5}})",
  };
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(loc.LoadTable(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  EXPECT_TRUE(loc.Languages().empty());
  EXPECT_EQ(loc.Get("generic_term_ok"), "generic_term_ok");  // nothing loaded: the key
  // English is reported as the current language even with no table loaded, so callers get a usable
  // code.
  EXPECT_EQ(loc.CurrentLanguage().code, "en");
}

TEST(LocalizationLoad, ReloadingALanguageReplacesItsTable) {
  Localization loc;
  ASSERT_TRUE(loc.LoadTable(R"({"code":"en","name":"English","terms":{"a":"one"}})"));
  ASSERT_TRUE(loc.LoadTable(R"({"code":"en","name":"English","terms":{"b":"two"}})"));
  EXPECT_EQ(loc.Languages().size(), 1u);
  // The second table replaces the first instead of merging with it, so the old term is gone and
  // its key comes back.
  EXPECT_EQ(loc.Get("a"), "a");
  EXPECT_EQ(loc.Get("b"), "two");
}

}  // namespace
