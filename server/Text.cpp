/*
 * Decodes UTF-8 strictly and decides whether a text may be shown to other players. NextCodePoint
 * is the one decoder: IsValidUtf8 and ShownTextProblem both step through the text with it, and it
 * moves their index. ShownTextProblem then judges each code point by its Unicode category and
 * stops at the first problem.
 */
#include "server/Text.h"

#include <utf8proc.h>

namespace server {

std::size_t CodePoints(std::string_view text) {
  std::size_t n = 0;
  // Continuation bytes have the form 10xxxxxx. Counting the other bytes counts the sequences, so
  // the two bytes C3 A9 add 1.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t n;
  char32_t cp;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    n  = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    n  = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    n  = 3;
    cp = lead & 0x07;
  } else {
    return std::nullopt;
  }
  // The last continuation byte sits at i + n and must exist. A failure leaves `i` where it was, so
  // a caller has to stop then or it would read the same bytes forever.
  if (i + n >= text.size()) return std::nullopt;
  for (std::size_t k = 1; k <= n; ++k) {
    const auto cc = static_cast<unsigned char>(text[i + k]);
    if ((cc & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return std::nullopt;
  i += n + 1;
  return cp;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();)
    if (!NextCodePoint(text, i)) return false;
  return true;
}

namespace {

constexpr int kMaxMarksPerLetter = 4;  // Arabic shadda with a vowel and a Quranic mark fit

// Invisible characters that still do a job in the scripts players write.
bool NeededFormat(char32_t cp) {
  return cp == 0x200C || cp == 0x200D || cp == 0x200E || cp == 0x200F || cp == 0x061C;
}

}  // namespace

std::optional<std::string_view> ShownTextProblem(std::string_view text) {
  bool visible = false;
  int  marks   = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::optional<char32_t> cp = NextCodePoint(text, i);
    if (!cp) return "is not UTF-8";
    const auto  c        = static_cast<utf8proc_int32_t>(*cp);
    const auto* property = utf8proc_get_property(c);
    switch (property->category) {
      case UTF8PROC_CATEGORY_CC:
      case UTF8PROC_CATEGORY_ZL:
      case UTF8PROC_CATEGORY_ZP: return "has control characters";
      case UTF8PROC_CATEGORY_CF:
        // Skips without touching `marks` or `visible`: a joiner placed between marks does not
        // restart their count, and joiners alone are not visible text.
        if (NeededFormat(*cp)) continue;
        return "has invisible formatting characters";
      case UTF8PROC_CATEGORY_CO:
      case UTF8PROC_CATEGORY_CS:
      case UTF8PROC_CATEGORY_CN: return "has private or unassigned characters";
      case UTF8PROC_CATEGORY_MN:
      case UTF8PROC_CATEGORY_MC:
      case UTF8PROC_CATEGORY_ME:
        // Variation selectors (the emoji one among them) are ignorable marks: allowed.
        if (++marks > kMaxMarksPerLetter) return "has too many marks on one letter";
        continue;
      case UTF8PROC_CATEGORY_ZS: marks = 0; continue;
      default: break;
    }
    // Only categories not handled above get here, which is why ignorable variation selectors pass
    // and an ignorable letter does not.
    if (property->ignorable) return "has invisible characters";
    marks   = 0;
    visible = true;
  }
  if (!visible) return "has nothing visible";
  return std::nullopt;
}

}  // namespace server
