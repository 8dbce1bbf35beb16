#include "engine/text/Arabic.h"

#include <fribidi.h>

#include <algorithm>

#include "engine/text/Utf8.h"

namespace engine {
namespace {

constexpr bool IsArabicBlock(char32_t cp) { return cp >= 0x0600 && cp <= 0x06FF; }

// What older shaping turned letters into; a line holding these was shaped before.
constexpr bool IsPresentationForm(char32_t cp) {
  return (cp >= 0xFB50 && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFC);
}

void OrderLine(const std::vector<FriBidiChar>& line, std::vector<char32_t>& out) {
  const auto len = static_cast<FriBidiStrIndex>(line.size());
  if (len == 0) return;
  bool fixed = false;
  for (FriBidiChar c : line)
    fixed = fixed || IsPresentationForm(c) || c == Arabic::kRunStart || c == Arabic::kRunEnd;
  if (fixed) {
    out.insert(out.end(), line.begin(), line.end());
    return;
  }
  std::vector<FriBidiCharType> types(line.size());
  std::vector<FriBidiBracketType> brackets(line.size());
  std::vector<FriBidiLevel> levels(line.size());
  fribidi_get_bidi_types(line.data(), len, types.data());
  fribidi_get_bracket_types(line.data(), len, types.data(), brackets.data());
  // A line that holds Arabic reads right to left unless it opens with a strong LTR letter.
  FriBidiParType base = FRIBIDI_PAR_WRTL;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base, levels.data()) == 0) {
    out.insert(out.end(), line.begin(), line.end());
    return;
  }
  // Runs of one level, then the bidi algorithm's rule L2 on whole runs: from the highest
  // level down to the lowest odd one, every sequence of runs at that level or above is
  // reversed. The letters inside a run keep their reading order for the shaper.
  struct Span {
    std::size_t begin, end;
    FriBidiLevel level;
  };
  std::vector<Span> runs;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (runs.empty() || runs.back().level != levels[i]) runs.push_back({i, i, levels[i]});
    runs.back().end = i + 1;
  }
  int highest = 0, lowestOdd = 1000;
  for (const Span& r : runs) {
    highest = std::max(highest, static_cast<int>(r.level));
    if (r.level % 2) lowestOdd = std::min(lowestOdd, static_cast<int>(r.level));
  }
  for (int level = highest; level >= lowestOdd && level > 0; --level) {
    for (std::size_t i = 0; i < runs.size();) {
      if (runs[i].level < level) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < runs.size() && runs[j].level >= level) ++j;
      std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i), runs.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
  for (const Span& r : runs) {
    const bool rtl = r.level % 2;
    if (rtl) out.push_back(Arabic::kRunStart);
    out.insert(out.end(), line.begin() + static_cast<std::ptrdiff_t>(r.begin),
               line.begin() + static_cast<std::ptrdiff_t>(r.end));
    if (rtl) out.push_back(Arabic::kRunEnd);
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
  out.reserve(cps.size() + 8);
  std::vector<FriBidiChar> line;
  for (char32_t cp : cps) {
    if (cp == U'\n') {
      OrderLine(line, out);
      line.clear();
      out.push_back(U'\n');
    } else {
      line.push_back(static_cast<FriBidiChar>(cp));
    }
  }
  OrderLine(line, out);
  return utf8::Encode(out);
}

std::vector<Arabic::Run> Arabic::Runs(std::string_view fixedLine) {
  std::vector<Run> runs;
  bool rtl = false, started = false;
  for (char32_t cp : utf8::Decode(fixedLine)) {
    if (cp == kRunStart || cp == kRunEnd) {
      // An end with no start: the line was broken inside a right-to-left run.
      if (cp == kRunEnd && !started && !runs.empty()) runs.back().rightToLeft = true;
      started = started || cp == kRunStart;
      rtl = cp == kRunStart;
      runs.push_back({"", rtl});
      continue;
    }
    if (runs.empty()) runs.push_back({"", rtl});
    utf8::Append(runs.back().text, cp);
  }
  std::erase_if(runs, [](const Run& r) { return r.text.empty(); });
  return runs;
}

}  // namespace engine
