// Shaping of Arabic text for labels that draw glyphs strictly left to right.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Arabic {
 public:
  // `s` unchanged unless it holds a character of U+0600..U+06FF; otherwise each line
  // shaped into presentation forms (lam-alef ligatures included) and put in visual
  // order. Vowel marks stay just before their letter, Western digits keep their order.
  // A line already holding presentation forms is taken as shaped and kept, so that a
  // label drawing a shaped text does not shape it a second time.
  // UTF-8 in and out; malformed bytes in Arabic text become U+FFFD.
  static std::string Fix(std::string_view s);

  // True when `s` holds a character of the Arabic block (malformed bytes are skipped).
  static bool ContainsArabic(std::string_view s);
};

}  // namespace engine
