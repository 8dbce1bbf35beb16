/*
 * Checks the translation tables under assets/i18n in the source tree against each other and
 * against the code that uses them. The fixture loads the real directory before each test and turns
 * every load error into a test failure. English is the reference: the keys and numbered
 * placeholders of the other languages are compared with it. The last test works from the other
 * end, walking the source tree for literal Term calls and looking their keys up in every language.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/i18n/Localization.h"

namespace {

namespace fs = std::filesystem;
using engine::Localization;

const fs::path kSource = VESK_SOURCE_DIR;

class ShippedTables : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto errors = loc.LoadDirectory(kSource / "assets" / "i18n");
    for (const auto& e : errors) ADD_FAILURE() << e;
  }
  Localization loc;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Plain ASCII ranges give the same answer in any locale and accept UTF-8 bytes, which are negative
// where char is signed.
bool IsIdent(char c) { return IsDigit(c) || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Collects each brace pair that holds only digits: "{0} of {10}, {x}" gives {0} and {10}. Being a
// set, it ignores order and repeats, so a translation may move its placeholders around.
std::set<std::string> Placeholders(const std::string& text) {
  std::set<std::string> out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') continue;
    size_t j = i + 1;
    while (j < text.size() && IsDigit(text[j])) ++j;
    // At least one digit is needed, so "{}" is left out. For "{12}" at i = 0 the scan stops at j =
    // 3, and the length j - i + 1 = 4 takes in both braces.
    if (j > i + 1 && j < text.size() && text[j] == '}') out.insert(text.substr(i, j - i + 1));
  }
  return out;
}

// The keys of every Term("...") in `code` (not SomeTerm("..."), not Term(variable)).
std::vector<std::string> TermUses(const std::string& code) {
  static const std::string open = "Term(\"";
  std::vector<std::string> keys;
  for (size_t at = code.find(open); at != std::string::npos; at = code.find(open, at + 1)) {
    // An identifier character just before the match means it is the tail of a longer name. The
    // test for at > 0 keeps a match at the very start from reading before the string.
    if (at > 0 && IsIdent(code[at - 1])) continue;
    const size_t start = at + open.size();
    const size_t end = code.find('"', start);
    // The closing quote must be followed directly by a parenthesis, so a call with a second
    // argument or a joined string is not counted.
    if (end == std::string::npos || end + 1 >= code.size() || code[end + 1] != ')') continue;
    keys.push_back(code.substr(start, end - start));
  }
  return keys;
}

TEST_F(ShippedTables, FiveLanguagesOnlyArabicRightToLeft) {
  std::set<std::string> codes;
  for (const auto& l : loc.Languages()) {
    codes.insert(l.code);
    // Comparing the two booleans checks both directions: Arabic must be marked right to left, and
    // no other language may be.
    EXPECT_EQ(l.rightToLeft, l.code == "ar") << l.code;
    EXPECT_FALSE(l.nativeName.empty()) << l.code;
  }
  EXPECT_EQ(codes, (std::set<std::string>{"ar", "en", "es", "pt", "ru"}));
  EXPECT_EQ(loc.FindLanguage("Arabic")->code, "ar");
}

TEST_F(ShippedTables, EveryTableHasExactlyTheEnglishKeysWithMatchingPlaceholders) {
  const auto english = loc.Keys("en");
  ASSERT_FALSE(english.empty());
  for (const auto& l : loc.Languages()) {
    const auto keys = loc.Keys(l.code);
    std::vector<std::string> missing, extra;
    // std::set_difference needs both ranges sorted the same way, so this relies on Keys returning
    // its keys in ascending order.
    std::set_difference(english.begin(), english.end(), keys.begin(), keys.end(), std::back_inserter(missing));
    std::set_difference(keys.begin(), keys.end(), english.begin(), english.end(), std::back_inserter(extra));
    EXPECT_TRUE(missing.empty()) << l.code << " lacks " << ::testing::PrintToString(missing);
    EXPECT_TRUE(extra.empty()) << l.code << " has stray " << ::testing::PrintToString(extra);
    for (const auto& key : keys) {
      const std::string text = loc.GetIn(l.code, key);
      // Getting the key itself back counts as having no text, so a table may not use a key as its
      // own translation.
      EXPECT_NE(text, key) << l.code << ": " << key << " is empty";
      EXPECT_EQ(Placeholders(text), Placeholders(loc.GetIn("en", key))) << l.code << ": " << key;
    }
  }
}

TEST_F(ShippedTables, KeysTheGameShowsAreAllThere) {
  // Titles, dialogs, connection states, results and chat of the game's screens.
  const char* required[] = {
      "account_button_edit_info", "account_message_logout", "channel_error_backend_domain",
      "channel_error_global_invalid_username", "channel_error_room_already_joined", "channel_error_room_full",
      "channel_error_timeout", "dialog_message_network_lost", "dialog_message_network_status_online",
      "dialog_message_no_internet", "dialog_message_update_required", "dialog_title_insufficient_coins",
      "dialog_title_network_status", "dialog_title_no_internet", "game_offer_draw",
      "generic_message_creating_guest_account", "generic_message_unknown_error", "generic_symbol_qmark",
      "generic_term_account", "generic_term_allow", "generic_term_available", "generic_term_block",
      "generic_term_cancel", "generic_term_connecting", "generic_term_error", "generic_term_exit",
      "generic_term_games", "generic_term_leaderboards", "generic_term_logout", "generic_term_matchmaking",
      "generic_term_offline", "generic_term_ok", "generic_term_play", "generic_term_ranked", "generic_term_rooms",
      "generic_term_selected", "generic_term_settings", "generic_term_singleplayer",
      "generic_term_social_connected", "generic_term_support", "generic_term_surrender", "generic_term_video_ad",
      "generic_term_video_ads_unavailable", "generic_term_won", "generic_term_yes", "result_rematch_declined",
      "result_rematch_requested", "result_rematch_unavailable", "result_title_defeat", "result_title_draw",
      "result_title_victory", "rewards_claim_title", "room_title_room",
  };
  // Looking in English is enough here, because the test above holds the other tables to the same
  // keys.
  for (const char* key : required) EXPECT_TRUE(loc.Has("en", key)) << key;
}

TEST_F(ShippedTables, ArabicQuestionTitlePutsTheArabicMarkFirst) {
  ASSERT_TRUE(loc.SetCurrentLanguage("Arabic"));
  const std::string title = loc.QuestionTitle("generic_term_surrender");
  // Arabic takes the mark and a space before the term, while English below takes the mark straight
  // after it.
  EXPECT_EQ(title, "؟ " + loc.Get("generic_term_surrender"));
  ASSERT_TRUE(loc.SetCurrentLanguage("English"));
  EXPECT_EQ(loc.QuestionTitle("generic_term_surrender"), "Surrender?");
}

TEST(TermScan, FindsOnlyLiteralTermCalls) {
  // The letter before Term rules out MyTerm, and Term(key) has no quote to match. The "=" touching
  // the last call is not an identifier character, so "z" is found.
  EXPECT_EQ(TermUses(R"(a = Term("x_y"); b = MyTerm("no"); c = Term(key); d =Term("z"))"),
            (std::vector<std::string>{"x_y", "z"}));
}

// Every Term("...") written in the game's code must name a key of every table.
TEST_F(ShippedTables, EveryTermUsedInCodeExists) {
  std::map<std::string, std::string> used;  // key -> first file using it
  // Names are matched at any depth. Leaving out tests keeps sample keys such as x_y above from
  // being taken for real ones.
  const std::set<std::string> skipDirs = {".git", "tests", "node_modules", "out"};
  for (auto it = fs::recursive_directory_iterator(kSource); it != fs::recursive_directory_iterator(); ++it) {
    const auto name = it->path().filename().string();
    if (it->is_directory() && (skipDirs.contains(name) || name.starts_with("build"))) {
      // Without this call, continue would pass over the directory entry itself but the iterator
      // would still go down into it.
      it.disable_recursion_pending();
      continue;
    }
    const auto ext = it->path().extension();
    if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".hpp")) continue;
    std::ifstream in(it->path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    // emplace leaves an existing entry alone. Directory order is unspecified, so the file named
    // for a shared key may differ between machines.
    for (const auto& key : TermUses(s)) used.emplace(key, fs::relative(it->path(), kSource).string());
  }
  // An empty scan would let the loops below pass without checking anything.
  ASSERT_TRUE(used.contains("generic_symbol_qmark"));  // the scan sees the localization's own use
  for (const auto& [key, file] : used) {
    for (const auto& l : loc.Languages()) {
      EXPECT_TRUE(loc.Has(l.code, key)) << file << " uses Term(\"" << key << "\"), missing in " << l.code;
    }
  }
}

}  // namespace
