/*
 * Checks the text handling behind request targets: splitting off the query, percent decoding,
 * parameter lookup and UTF-8 validation. Malformed input must give an empty result or false.
 */
#include "server/Text.h"
#include "server/Url.h"

#include <gtest/gtest.h>

using namespace server;

TEST(Url, SplitsPathAndQuery) {
  auto t = SplitTarget("/socket/websocket?token=ab&vsn=2.0.0");
  EXPECT_EQ(t.path, "/socket/websocket");
  EXPECT_EQ(t.query, "token=ab&vsn=2.0.0");
  EXPECT_EQ(SplitTarget("/portal").query, "");
}

// A plus sign decodes to a space, and a cut-off or non-hex escape fails the whole text instead of
// passing through.
TEST(Url, PercentDecoding) {
  struct Case {
    const char*                text;
    std::optional<std::string> out;
  } cases[] = {
      {"a%20b", "a b"}, {"a+b", "a b"}, {"%41%62", "Ab"}, {"%", std::nullopt},
      {"%4", std::nullopt}, {"%zz", std::nullopt}, {"caf%C3%A9", "caf\xc3\xa9"},
  };
  for (const auto& c : cases) EXPECT_EQ(PercentDecode(c.text), c.out) << c.text;
}

TEST(Url, ParamsKeepFirstValueAndSkipBrokenPairs) {
  // The second a loses to the first, b is dropped for its bad escape, the empty pair is skipped,
  // and c without "=" counts as present but empty.
  Params p = ParseParams("a=1&b=%zz&a=2&&c&d=x%26y");
  EXPECT_EQ(Param(p, "a"), "1");
  EXPECT_EQ(Param(p, "b"), std::nullopt);
  EXPECT_EQ(Param(p, "c"), "");
  EXPECT_EQ(Param(p, "d"), "x&y");
  EXPECT_EQ(PercentDecode(PercentEncode("x&y=z é")).value(), "x&y=z é");
}

TEST(Url, Utf8Validation) {
  struct Case {
    std::string text;
    bool        ok;
  } cases[] = {
      {"plain", true},           {"caf\xc3\xa9", true},     {"\xe2\x82\xac", true},   {"\xf0\x9f\x98\x80", true},
      {"\xff", false},           {"\xc3", false},           {"\xc0\xaf", false},       // overlong '/'
      {"\xed\xa0\x80", false},   // surrogate
      {"\xf4\x90\x80\x80", false},  // past U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.ok) << c.text;
}
