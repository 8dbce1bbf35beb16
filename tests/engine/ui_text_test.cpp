#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/Arabic.h"
#include "engine/ui/Text.h"

namespace {

using engine::Arabic;
using engine::ui::FontSpec;
using engine::ui::Text;
using engine::ui::TextLine;

// Lines are broken where they would run past the width they are drawn at: for Arabic,
// the shaped (joined) text, which is narrower than its letters standing alone.
TEST(TextLayout, ArabicBreaksAtTheWidthItIsDrawnAt) {
  const FontSpec spec{"DejaVu Sans", engine::ui::FontWeight::Regular, 28};
  const std::string line = "أهلاً وسهلاً 2026";
  const float shaped = Text::Width(spec, Arabic::Fix(line));
  ASSERT_LT(shaped, Text::Width(spec, line)) << "joined letters are narrower than isolated ones";

  const std::vector<TextLine> one = Text::Layout(spec, line, shaped + 1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].text, Arabic::Fix(line));

  const float narrow = shaped * 0.7f;
  const std::vector<TextLine> wrapped = Text::Layout(spec, line, narrow);
  EXPECT_GT(wrapped.size(), 1u);
  for (const TextLine& l : wrapped) EXPECT_LE(l.width, narrow) << l.text;
}

}  // namespace
