#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/Arabic.h"
#include "engine/text/Utf8.h"

namespace {

using engine::Arabic;

std::u32string Cps(const std::string& s) {
  const auto v = engine::utf8::Decode(s);
  return {v.begin(), v.end()};
}

// A right-to-left run as Fix writes it: between the run marks, in reading order.
std::u32string Rtl(const std::u32string& letters) { return U"\u202E" + letters + U"\u202C"; }

TEST(ArabicFix, LettersStayAsTypedInsideARightToLeftRun) {
  // No presentation forms: the shaper joins the letters and makes the lam-alef ligature.
  EXPECT_EQ(Cps(Arabic::Fix("سلام")), Rtl(U"سلام"));
  EXPECT_EQ(Cps(Arabic::Fix("لا")), Rtl(U"لا"));
}

TEST(ArabicFix, TextWithoutArabicIsReturnedByteForByte) {
  const std::vector<std::string> cases = {
      "", "Hello, world 123", "(a) [b] {c} 1.5 -> 2", "Привет", "שלום", "\xC3\x28 broken", "line1\nline2",
  };
  for (const auto& s : cases) EXPECT_EQ(Arabic::Fix(s), s) << s;
}

TEST(ArabicFix, RunsAreOrderedLeftToRightOnTheScreen) {
  struct Case {
    const char* in;
    std::u32string out;
  };
  const Case cases[] = {
      // A number in an Arabic line reads left to right, to the left of the word.
      {"في 2024", U"2024" + Rtl(U"في ")},
      // Arabic first: a right-to-left line; "Bob 42" is one run to the left of the word.
      {"مرحبا Bob 42", U"Bob 42" + Rtl(U"مرحبا ")},
      // Latin first: a left-to-right line, only the Arabic run reads the other way.
      {"hi سلام!", U"hi " + Rtl(U"سلام") + U"!"},
      // Marks stay with their letter, where they were typed.
      {"سَلام", Rtl(U"سَلام")},
      {"سلام\nok", Rtl(U"سلام") + U"\nok"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cps(Arabic::Fix(c.in)), c.out) << c.in;
}

TEST(ArabicFix, FixedTextIsNotFixedAgain) {
  // Labels fix what they draw, so a name fixed before it reached one must come through
  // unchanged; so does text shaped into presentation forms by older versions.
  const std::vector<std::string> cases = {"سلام", "عليٌّ", "علي٢", "سلام؟", "سَلام Bob 42", "أهلا وسهلا 2026",
                                          "hi سلام!", "\uFEE1\uFEFC\uFEB3"};
  for (const auto& s : cases) {
    const std::string once = Arabic::Fix(s);
    EXPECT_EQ(Arabic::Fix(once), once) << s;
    EXPECT_EQ(Arabic::Fix(once + "\n" + s), once + "\n" + once) << "each line on its own: " << s;
  }
}

TEST(ArabicFix, RunsReadBackInScreenOrder) {
  using Runs = std::vector<Arabic::Run>;
  auto same = [](const Runs& a, const Runs& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i].text != b[i].text || a[i].rightToLeft != b[i].rightToLeft) return false;
    return true;
  };
  EXPECT_TRUE(same(Arabic::Runs(Arabic::Fix("مرحبا Bob 42")), Runs{{"Bob 42", false}, {"مرحبا ", true}}));
  EXPECT_TRUE(same(Arabic::Runs("plain"), Runs{{"plain", false}}));
  // A line broken inside a right-to-left run keeps that run's direction on both sides.
  const std::string fixed = Arabic::Fix("مرحبا يا صديقي");
  const std::size_t space = fixed.find(' ');
  ASSERT_NE(space, std::string::npos);
  EXPECT_TRUE(same(Arabic::Runs(fixed.substr(0, space)), Runs{{"مرحبا", true}}));
  EXPECT_TRUE(same(Arabic::Runs(fixed.substr(space + 1)), Runs{{"يا صديقي", true}}));
}

TEST(ArabicFix, MalformedUtf8AroundArabicDoesNotCrash) {
  const std::vector<std::string> cases = {
      std::string("\xD8"),                       // truncated Arabic lead byte: no Arabic, unchanged
      std::string("سلام\xFF\xFE"),               // junk after Arabic
      std::string("\xE0\x80\x80سلام"),           // overlong NUL before Arabic
      std::string("سل\xED\xA0\x80ام"),           // encoded surrogate inside
      std::string("\xF4\x90\x80\x80 سلام"),      // above U+10FFFF
  };
  for (const auto& s : cases) {
    const std::string out = Arabic::Fix(s);
    if (!Arabic::ContainsArabic(s)) {
      EXPECT_EQ(out, s);
      continue;
    }
    const std::u32string cps = Cps(out);
    EXPECT_NE(cps.find(U'\uFFFD'), std::u32string::npos);
    EXPECT_NE(cps.find(U'\u0633'), std::u32string::npos);  // the seen is still there
    EXPECT_EQ(engine::utf8::Encode(engine::utf8::Decode(out)), out);  // output is valid UTF-8
  }
}

TEST(Utf8, DecodeEncodeRoundTripAndReplacement) {
  const std::string s = "a\u00E9\u0634\U0001F600";
  EXPECT_EQ(engine::utf8::Decode(s), (std::vector<char32_t>{U'a', U'\u00E9', U'\u0634', U'\U0001F600'}));
  EXPECT_EQ(engine::utf8::Encode(engine::utf8::Decode(s)), s);
  EXPECT_EQ(engine::utf8::Decode("\xC0\xAF"), (std::vector<char32_t>{0xFFFD, 0xFFFD}));
  EXPECT_EQ(engine::utf8::Decode("\xE2\x82"), (std::vector<char32_t>{0xFFFD, 0xFFFD}));
}

}  // namespace
