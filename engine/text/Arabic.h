// Right-to-left text for labels that draw their runs left to right: FriBidi splits each
// line into runs of one direction and orders them on the screen; HarfBuzz (through
// SDL_ttf, see engine/ui/Text) shapes each run when it is drawn.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Arabic {
 public:
  // Marks a right-to-left run in Fix's output (RLO ... PDF around the run's letters).
  static constexpr char32_t kRunStart = 0x202E;
  static constexpr char32_t kRunEnd = 0x202C;

  // `s` unchanged unless it holds a character of U+0600..U+06FF; otherwise each line's
  // runs put in the order they appear from left to right, each right-to-left run kept in
  // reading order between kRunStart and kRunEnd so that it can be shaped as a whole.
  // Letters are never substituted. A line already holding run marks, or presentation
  // forms (text shaped before), is kept as it is: Fix twice is Fix once.
  // UTF-8 in and out; malformed bytes in Arabic text become U+FFFD.
  static std::string Fix(std::string_view s);

  struct Run {
    std::string text;  // UTF-8, in reading order
    bool rightToLeft = false;
  };
  // The runs of one line of Fix's output, left to right on the screen.
  static std::vector<Run> Runs(std::string_view fixedLine);

  // True when `s` holds a character of the Arabic block (malformed bytes are skipped).
  static bool ContainsArabic(std::string_view s);
};

}  // namespace engine
