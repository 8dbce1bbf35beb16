#include "engine/text/Arabic.h"

#include <fribidi.h>

#include <vector>

#include "engine/text/Utf8.h"

namespace engine {
namespace {

constexpr bool IsArabicBlock(char32_t cp) { return cp >= 0x0600 && cp <= 0x06FF; }

// What shaping turns letters into. Keyboards type the base letters, so a line holding
// these was shaped before; shaping it again would put it back in reverse.
constexpr bool IsPresentationForm(char32_t cp) {
  return (cp >= 0xFB50 && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFC);
}

// Lam-alef ligatures leave this filler where the alef was.
constexpr FriBidiChar kLigatureFiller = 0xFEFF;

void ShapeLine(std::vector<FriBidiChar>& line, std::vector<char32_t>& out) {
  const auto len = static_cast<FriBidiStrIndex>(line.size());
  if (len == 0) return;
  bool shaped = false;
  for (FriBidiChar c : line) shaped = shaped || IsPresentationForm(static_cast<char32_t>(c));
  if (shaped) {
    out.insert(out.end(), line.begin(), line.end());
    return;
  }
  std::vector<FriBidiCharType> types(line.size());
  std::vector<FriBidiBracketType> brackets(line.size());
  std::vector<FriBidiLevel> levels(line.size());
  std::vector<FriBidiArabicProp> joining(line.size());

  fribidi_get_bidi_types(line.data(), len, types.data());
  fribidi_get_bracket_types(line.data(), len, types.data(), brackets.data());
  // A line that holds Arabic reads right to left unless it opens with a strong LTR letter.
  FriBidiParType base = FRIBIDI_PAR_WRTL;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base, levels.data()) == 0) {
    out.insert(out.end(), line.begin(), line.end());
    return;
  }
  fribidi_get_joining_types(line.data(), len, joining.data());
  fribidi_join_arabic(types.data(), len, levels.data(), joining.data());
  fribidi_shape(FRIBIDI_FLAGS_ARABIC | FRIBIDI_FLAG_SHAPE_MIRRORING, levels.data(), len, joining.data(),
                line.data());
  // Without REORDER_NSM a mark keeps its place just before its letter once reversed,
  // which is where DejaVu's zero-width marks need it.
  const FriBidiFlags reorder = FRIBIDI_FLAGS_DEFAULT & ~FRIBIDI_FLAG_REORDER_NSM;
  if (fribidi_reorder_line(reorder, types.data(), len, 0, base, levels.data(), line.data(), nullptr) == 0) {
    out.insert(out.end(), line.begin(), line.end());
    return;
  }
  for (FriBidiChar c : line) {
    if (c != kLigatureFiller) out.push_back(static_cast<char32_t>(c));
  }
}

}  // namespace

bool Arabic::ContainsArabic(std::string_view s) {
  for (char32_t cp : utf8::Decode(s)) {
    if (IsArabicBlock(cp)) return true;
  }
  return false;
}

std::string Arabic::Fix(std::string_view s) {
  const std::vector<char32_t> cps = utf8::Decode(s);
  bool arabic = false;
  for (char32_t cp : cps) arabic = arabic || IsArabicBlock(cp);
  if (!arabic) return std::string(s);

  // Each line is its own paragraph; the line breaks stay where they were.
  std::vector<char32_t> out;
  out.reserve(cps.size());
  std::vector<FriBidiChar> line;
  for (char32_t cp : cps) {
    if (cp == U'\n') {
      ShapeLine(line, out);
      line.clear();
      out.push_back(U'\n');
    } else {
      line.push_back(static_cast<FriBidiChar>(cp));
    }
  }
  ShapeLine(line, out);
  return utf8::Encode(out);
}

}  // namespace engine
