#include "server/Text.h"


namespace server {

std::size_t CodePoints(std::string_view text) {
  std::size_t n = 0;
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

bool HasLayoutControls(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::optional<char32_t> cp = NextCodePoint(text, i);
    if (!cp) return true;
    if (*cp < 0x20 || (*cp >= 0x7F && *cp <= 0x9F)) return true;
    if (*cp == 0x2028 || *cp == 0x2029) return true;
    if ((*cp >= 0x202A && *cp <= 0x202E) || (*cp >= 0x2066 && *cp <= 0x2069)) return true;
  }
  return false;
}

}  // namespace server
