/*
 * Converts between ISO 8601 text and a UTC time with microseconds. Parsing walks one position
 * through the text with two small readers and rejects leftovers, then checks ranges and removes
 * the offset. Output comes in two forms, whole seconds or with the fraction. Comparison and
 * hashing use whole seconds, so they agree with the shorter form.
 */
#include "net/records/DateTime.h"

#include <charconv>
#include <cstdio>
#include <functional>

namespace QXNetwork {
namespace {

using namespace std::chrono;

// Reads exactly `count` digits at `pos`.
bool Digits(std::string_view text, std::size_t& pos, int count, int& out) {
  // On failure neither pos nor out is changed.
  if (pos + count > text.size()) return false;
  int value = 0;
  for (int i = 0; i < count; ++i) {
    char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  pos += count;
  out = value;
  return true;
}

// Advances only on a match, so a caller may ignore the result to read an optional character.
bool Expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

std::optional<DateTime> DateTime::Parse(std::string_view text) {
  std::size_t pos = 0;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (!Digits(text, pos, 4, y) || !Expect(text, pos, '-') || !Digits(text, pos, 2, mo) ||
      !Expect(text, pos, '-') || !Digits(text, pos, 2, d) || !Expect(text, pos, 'T') ||
      !Digits(text, pos, 2, h) || !Expect(text, pos, ':') || !Digits(text, pos, 2, mi) ||
      !Expect(text, pos, ':') || !Digits(text, pos, 2, s))
    return std::nullopt;
  year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // ok() rejects impossible dates such as 2023-02-29. Hour 24 and leap second 60 are refused too.
  if (!date.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;

  long long micros = 0;
  if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
    ++pos;
    int digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      // Finer than microseconds is dropped.
      if (digits < 6) micros = micros * 10 + (text[pos] - '0');
      ++digits;
      ++pos;
    }
    if (digits == 0) return std::nullopt;
    // Scales short fractions to microseconds: ".5" reads 5 with one digit, then five
    // multiplications give 500000.
    for (int i = digits; i < 6; ++i) micros *= 10;
  }

  minutes offset{0};
  // Text that ends without a zone is taken as UTC.
  if (pos < text.size()) {
    char sign = text[pos++];
    if (sign == 'Z') {
      // UTC
    } else if (sign == '+' || sign == '-') {
      int oh, om;
      if (!Digits(text, pos, 2, oh)) return std::nullopt;
      // The colon is optional: "+05:30" and "+0530" give the same offset.
      Expect(text, pos, ':');
      if (!Digits(text, pos, 2, om) || oh > 23 || om > 59) return std::nullopt;
      offset = hours{oh} + minutes{om};
      if (sign == '-') offset = -offset;
    } else {
      return std::nullopt;
    }
  }
  if (pos != text.size()) return std::nullopt;

  DateTime result;
  // Subtracting the offset yields UTC: 12:00 at +02:00 becomes 10:00.
  result.time = sys_days{date} + hours{h} + minutes{mi} + seconds{s} + microseconds{micros} - offset;
  return result;
}

// floor rounds towards the past, also before 1970, so the fraction left over in ToIso is never
// negative.
sys_seconds DateTime::Seconds() const { return floor<seconds>(time); }

namespace {

std::string FormatSeconds(sys_seconds at) {
  sys_days day = floor<days>(at);
  year_month_day date{day};
  hh_mm_ss<seconds> clock{at - day};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return buf;
}

}  // namespace

std::string DateTime::ToText() const { return FormatSeconds(Seconds()) + "Z"; }

std::string DateTime::ToIso() const {
  std::string text = FormatSeconds(Seconds());
  auto fraction = (time - Seconds()).count();
  // A fraction of 500000 prints as ".5". Skipping zero also guarantees that the trimming loop
  // meets a nonzero digit.
  if (fraction != 0) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%06lld", static_cast<long long>(fraction));
    std::string digits = buf;
    while (digits.back() == '0') digits.pop_back();
    text += "." + digits;
  }
  return text + "Z";
}

bool SameText(const std::optional<DateTime>& a, const std::optional<DateTime>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || a->Seconds() == b->Seconds();
}

// Pairs with SameText: values equal there get the same hash, and an absent value gives 0.
std::size_t HashText(const std::optional<DateTime>& value) {
  if (!value) return 0;
  return std::hash<long long>{}(value->Seconds().time_since_epoch().count());
}

}  // namespace QXNetwork
