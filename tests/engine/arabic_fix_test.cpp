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

TEST(ArabicFix, ShapesSalamIntoVisualPresentationForms) {
  // meem final, lam-alef final ligature, seen initial; the alef's filler is dropped.
  EXPECT_EQ(Cps(Arabic::Fix("سلام")), U"\uFEE1\uFEFC\uFEB3");
}

TEST(ArabicFix, TextWithoutArabicIsReturnedByteForByte) {
  const std::vector<std::string> cases = {
      "", "Hello, world 123", "(a) [b] {c} 1.5 -> 2", "Привет", "שלום", "\xC3\x28 broken", "line1\nline2",
  };
  for (const auto& s : cases) EXPECT_EQ(Arabic::Fix(s), s) << s;
}

TEST(ArabicFix, LamAlefAloneBecomesIsolatedLigature) {
  EXPECT_EQ(Cps(Arabic::Fix("لا")), U"\uFEFB");
}

TEST(ArabicFix, DigitsStayWesternAndInLogicalOrder) {
  // "in 2024" in Arabic: the number reads left to right, to the left of the word.
  const std::u32string out = Cps(Arabic::Fix("في 2024"));
  EXPECT_EQ(out, U"2024 \uFEF2\uFED3");
}

TEST(ArabicFix, MixedArabicAndLatinIsShapedAsOneLine) {
  // Arabic first: right-to-left line; "Bob 42" is one left-to-right run (the number
  // follows a Latin letter) placed to the left of the Arabic word.
  const std::u32string out = Cps(Arabic::Fix("مرحبا Bob 42"));
  EXPECT_EQ(out, U"Bob 42 \uFE8E\uFE92\uFEA3\uFEAE\uFEE3");
  // Latin first: left-to-right line, only the Arabic run is reversed.
  const std::u32string ltr = Cps(Arabic::Fix("hi سلام!"));
  EXPECT_EQ(ltr, U"hi \uFEE1\uFEFC\uFEB3!");
}

TEST(ArabicFix, TashkeelIsKeptJustBeforeItsLetter) {
  // seen + fatha, lam, alef, meem: the fatha (U+064E) survives, right before the seen.
  const std::u32string out = Cps(Arabic::Fix("سَلام"));
  ASSERT_NE(out.find(U'\u064E'), std::u32string::npos);
  EXPECT_EQ(out.back(), U'\uFEB3');
  EXPECT_EQ(out[out.size() - 2], U'\u064E');
  EXPECT_EQ(out.find(U'\uFEFF'), std::u32string::npos);
}

TEST(ArabicFix, ShapedTextIsNotShapedAgain) {
  // Shaped text can still hold characters of the Arabic block (vowel marks, Arabic-Indic
  // digits, Arabic punctuation); labels shape what they draw, so a name shaped before it
  // reached one must come through unchanged rather than reversed once more.
  const std::vector<std::string> cases = {"سلام", "عليٌّ", "علي٢", "سلام؟", "سَلام Bob 42", "أهلا وسهلا 2026",
                                          "hi سلام!"};
  for (const auto& s : cases) {
    const std::string once = Arabic::Fix(s);
    EXPECT_NE(once, s) << s;
    EXPECT_EQ(Arabic::Fix(once), once) << s;
    EXPECT_EQ(Arabic::Fix(once + "\n" + s), once + "\n" + once) << "each line on its own: " << s;
  }
}

TEST(ArabicFix, EachLineIsShapedOnItsOwn) {
  EXPECT_EQ(Cps(Arabic::Fix("سلام\nok")), U"\uFEE1\uFEFC\uFEB3\nok");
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
    EXPECT_NE(cps.find(U'\uFEB3'), std::u32string::npos);  // the seen is still shaped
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
