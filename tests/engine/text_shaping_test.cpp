// The shipped Arabic texts as labels draw them, against HarfBuzz's own shaping of the
// same lines in the same font: the lam-alef ligature is made and marks take no room.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/text/Arabic.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Text.h"

namespace {

using engine::Arabic;
using engine::ui::FontSpec;
using engine::ui::Text;

constexpr int kPixels = 40;

struct Shaped {
  float width = 0;  // pixels
  unsigned glyphs = 0;
  unsigned zeroAdvanceGlyphs = 0;
};

class HarfBuzz {
 public:
  explicit HarfBuzz(const std::string& file) {
    FT_Init_FreeType(&library_);
    FT_New_Face(library_, file.c_str(), 0, &face_);
    FT_Set_Char_Size(face_, 0, kPixels * 64, 0, 0);  // as SDL_ttf opens a font of that size
    font_ = hb_ft_font_create_referenced(face_);
    hb_ft_font_set_load_flags(font_, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT);
  }
  ~HarfBuzz() {
    hb_font_destroy(font_);
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  bool ok() const { return face_ != nullptr; }

  // One right-to-left run; `features` as hb_feature_from_string reads them.
  Shaped Shape(const std::string& run, const char* features = "") const {
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, run.c_str(), -1, 0, -1);
    hb_buffer_set_direction(buffer, HB_DIRECTION_RTL);
    hb_buffer_set_script(buffer, HB_SCRIPT_ARABIC);
    std::vector<hb_feature_t> list;
    if (*features) {
      hb_feature_t f;
      if (hb_feature_from_string(features, -1, &f)) list.push_back(f);
    }
    hb_shape(font_, buffer, list.data(), static_cast<unsigned>(list.size()));
    unsigned n = 0;
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
    Shaped s;
    s.glyphs = n;
    for (unsigned i = 0; i < n; ++i) {
      s.width += static_cast<float>(pos[i].x_advance) / 64.0f;
      if (pos[i].x_advance == 0) ++s.zeroAdvanceGlyphs;
    }
    hb_buffer_destroy(buffer);
    return s;
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  hb_font_t* font_ = nullptr;
};

// Every line of the shipped Arabic table that is one right-to-left run.
std::vector<std::string> ArabicLines() {
  std::ifstream in(std::string(VESK_SOURCE_DIR) + "/assets/i18n/ar.json");
  nlohmann::json table = nlohmann::json::parse(in);
  std::vector<std::string> lines;
  for (const auto& [key, value] : table.at("terms").items()) {
    std::string text = value.get<std::string>();
    std::size_t start = 0;
    while (start <= text.size()) {
      std::size_t nl = text.find('\n', start);
      std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      std::vector<Arabic::Run> runs = Arabic::Runs(Arabic::Fix(line));
      if (runs.size() == 1 && runs[0].rightToLeft) lines.push_back(line);
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
  }
  return lines;
}

bool HasLamAlef(const std::string& line) {
  const std::vector<char32_t> cps = engine::utf8::Decode(line);
  for (std::size_t i = 0; i + 1 < cps.size(); ++i)
    if (cps[i] == 0x0644 && (cps[i + 1] == 0x0622 || cps[i + 1] == 0x0623 || cps[i + 1] == 0x0625 || cps[i + 1] == 0x0627))
      return true;
  return false;
}

bool IsMark(char32_t cp) { return cp >= 0x064B && cp <= 0x0652; }

// The line without its vowel marks; empty when it has none.
std::string WithoutMarks(const std::string& line) {
  std::vector<char32_t> cps = engine::utf8::Decode(line);
  const std::size_t before = cps.size();
  std::erase_if(cps, IsMark);
  return cps.size() == before ? std::string() : engine::utf8::Encode(cps);
}

struct Shaping : ::testing::Test {
  FontSpec spec{"DejaVu Sans", engine::ui::FontWeight::Regular, kPixels};
  std::string file = Text::FindFontFile(spec.family, spec.weight);
  void SetUp() override {
    if (file.empty() || !Text::Font(spec)) GTEST_SKIP() << "no DejaVu Sans";
  }
  float Drawn(const std::string& line) const { return Text::Width(spec, Arabic::Fix(line)); }
};

TEST_F(Shaping, EveryShippedArabicLineIsAsWideAsHarfBuzzShapesIt) {
  HarfBuzz hb(file);
  ASSERT_TRUE(hb.ok());
  const std::vector<std::string> lines = ArabicLines();
  ASSERT_GT(lines.size(), 50u);
  for (const std::string& line : lines) {
    const Shaped shaped = hb.Shape(line);
    // SDL_ttf rounds each glyph's hinted advance; a pixel per few glyphs at most.
    EXPECT_NEAR(Drawn(line), shaped.width, 1.0f + shaped.glyphs * 0.5f) << line;
  }
}

TEST_F(Shaping, LamAlefIsOneLigatureGlyph) {
  HarfBuzz hb(file);
  int checked = 0;
  for (const std::string& line : ArabicLines()) {
    if (!HasLamAlef(line)) continue;
    const Shaped with = hb.Shape(line);
    const Shaped without = hb.Shape(line, "-rlig");
    const std::size_t letters = engine::utf8::Decode(line).size();
    ASSERT_LT(with.glyphs, letters) << "HarfBuzz makes the ligature: " << line;
    if (std::fabs(with.width - without.width) < 3.0f) continue;  // same width either way: says nothing
    EXPECT_LT(std::fabs(Drawn(line) - with.width), std::fabs(Drawn(line) - without.width))
        << "drawn with the ligature: " << line;
    ++checked;
  }
  EXPECT_GT(checked, 0) << "no shipped line told the ligature apart by its width";
  // The old substitution dropped the alef's place; the shaper keeps every letter in the text.
  EXPECT_EQ(engine::utf8::Decode(Arabic::Fix("لا")).size(), 4u) << "the marks and both letters";
}

TEST_F(Shaping, MarksTakeNoRoomOfTheirOwn) {
  HarfBuzz hb(file);
  int checked = 0;
  for (const std::string& line : ArabicLines()) {
    const std::string bare = WithoutMarks(line);
    if (bare.empty()) continue;
    const Shaped shaped = hb.Shape(line);
    EXPECT_GT(shaped.zeroAdvanceGlyphs, 0u) << "HarfBuzz stacks the marks: " << line;
    EXPECT_NEAR(Drawn(line), Drawn(bare), 2.0f) << "marks placed over their letters, not beside: " << line;
    ++checked;
  }
  EXPECT_GT(checked, 5);
}

TEST_F(Shaping, ALetterTheFontLacksIsDrawnFromAFallbackFont) {
  // DejaVu Sans has no Devanagari: fontconfig finds a font that has it.
  FontSpec noto = spec;
  noto.family = "Noto Sans Devanagari";
  if (Text::FindFontFile(noto.family, noto.weight).find("Devanagari") == std::string::npos)
    GTEST_SKIP() << "no Devanagari font installed";
  const std::string hindi = "नमस्ते";
  EXPECT_NEAR(Text::Width(spec, hindi), Text::Width(noto, hindi), 1.0f) << "drawn in the font that has the letters";
}

}  // namespace
