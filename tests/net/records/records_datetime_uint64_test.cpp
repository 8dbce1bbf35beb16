// ISO 8601 timestamps and the 64-bit mask convention.
#include <gtest/gtest.h>

#include <cstdint>

#include "net/records/Records.h"

using namespace QXNetwork;

// Parsing turns every accepted form into UTC and ToIso writes it back with a Z. A missing offset
// reads as UTC, +02:00 moves 12:30 back to 10:30, and -0130 moves 00:30 on to 02:00. Fractions are
// cut, not rounded, after six digits, and trailing zeros are not written.
TEST(DateTimeText, ParsesOffsetsAndFractions) {
  struct Case {
    const char* text;
    const char* iso;
  };
  for (Case c : {Case{"2024-05-01T10:30:05Z", "2024-05-01T10:30:05Z"},
                 Case{"2024-05-01T10:30:05", "2024-05-01T10:30:05Z"},
                 Case{"2024-05-01T12:30:05.25+02:00", "2024-05-01T10:30:05.25Z"},
                 Case{"2024-05-01T00:30:05-0130", "2024-05-01T02:00:05Z"},
                 Case{"2024-03-01T00:00:00.1234567891Z", "2024-03-01T00:00:00.123456Z"},
                 Case{"2024-02-29T23:59:59.000Z", "2024-02-29T23:59:59Z"},
                 Case{"1969-12-31T23:59:59.5Z", "1969-12-31T23:59:59.5Z"}}) {
    auto at = DateTime::Parse(c.text);
    ASSERT_TRUE(at) << c.text;
    EXPECT_EQ(at->ToIso(), c.iso) << c.text;
    // The written form must parse back to the same instant, fraction included.
    EXPECT_EQ(DateTime::Parse(at->ToIso()), at);
  }
  // Half a second before 1970 drops its fraction downwards; cutting towards zero would give
  // 1970-01-01T00:00:00.
  EXPECT_EQ(DateTime::Parse("1969-12-31T23:59:59.5Z")->ToText(), "1969-12-31T23:59:59Z");
}

TEST(DateTimeText, RejectsWhatIsNotADateTime) {
  // Covers a leap day in a common year, month 13, hour 24, a point without digits, trailing text,
  // a space in place of T and a one-digit offset.
  for (const char* text : {"", "2024-05-01", "2023-02-29T00:00:00Z", "2024-13-01T00:00:00Z", "2024-05-01T24:00:00Z",
                           "2024-05-01T10:30:05.Z", "2024-05-01T10:30:05Zjunk", "2024-05-01 10:30:05Z",
                           "2024-05-01T10:30:05+2", "yesterday"})
    EXPECT_FALSE(DateTime::Parse(text)) << text;
}

TEST(UInt64Convention, WritesDigitStrings) {
  // Masks travel as text because JSON readers that hold numbers as doubles lose exactness above
  // 2^53.
  EXPECT_EQ(JsonUInt64Converter::Write(0).dump(), R"("0")");
  EXPECT_EQ(JsonUInt64Converter::Write(UINT64_MAX).dump(), R"("18446744073709551615")");
  EXPECT_EQ(JsonUInt64Converter::Write(UINT64_C(1) << 63).dump(), R"("9223372036854775808")");
}

TEST(UInt64Convention, ReadsStringsNumbersAndNull) {
  struct Case {
    const char* json;
    std::uint64_t value;
  };
  // 2^63 + 1 has no exact double, so a reader that went through floating point would return 2^63
  // and fail here.
  for (Case c : {Case{R"("42")", 42}, Case{"42", 42}, Case{"null", 0}, Case{R"("0")", 0},
                 Case{R"("18446744073709551615")", UINT64_MAX}, Case{"18446744073709551615", UINT64_MAX},
                 Case{R"("9223372036854775809")", (UINT64_C(1) << 63) + 1}, Case{"9223372036854775809", (UINT64_C(1) << 63) + 1},
                 Case{"42.0", 42}}) {
    EXPECT_EQ(JsonUInt64Converter::Read(Json::parse(c.json)), c.value) << c.json;
    // The same text goes through the second document type, which must give equal results.
    EXPECT_EQ(JsonUInt64Converter::Read(nlohmann::json::parse(c.json)), c.value) << c.json;
  }
}

TEST(UInt64Convention, RoundTripsMasksAboveTwoToTheSixtyThree) {
  // All but the last mask have the top bit set, so a detour through a signed integer would turn
  // them negative.
  for (std::uint64_t mask : {UINT64_C(0x8000000000000000), UINT64_C(0xAA55AA55AA55AA55), UINT64_MAX, UINT64_C(1)})
    EXPECT_EQ(JsonUInt64Converter::Read(Json::parse(JsonUInt64Converter::Write(mask).dump())), mask);
}

TEST(UInt64Convention, RejectsOtherTokens) {
  // Includes forms that strtoull would take, such as a sign or a leading space, and 2^64, which is
  // one past the range both as text and as a number.
  for (const char* json : {R"("-1")", "-1", R"("+1")", R"(" 1")", R"("")", R"("0x10")", R"("18446744073709551616")",
                           "18446744073709551616", "1.5", "true", "[]", "{}", R"("12a")"}) {
    try {
      (void)JsonUInt64Converter::Read(Json::parse(json), "$.white");
      ADD_FAILURE() << "accepted " << json;
    } catch (const RecordFormatError& e) {
      // The path passed to Read must appear in the message, so that a caller can tell which member
      // was wrong.
      EXPECT_NE(std::string(e.what()).find("$.white"), std::string::npos);
    }
  }
}
