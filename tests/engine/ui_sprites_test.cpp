/*
 * Checks how a sprite sheet finds the size an SVG file declares for itself, and how an image
 * widget adopts that size. The tests write small SVG files into a temporary folder, point a sheet
 * at it and ask for sizes by sprite name, which is the file name without its extension. One test
 * instead reads the project's own sprites, so a sprite added there without a usable size makes it
 * fail.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "ui_fixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprites.h"

namespace {

namespace fs = std::filesystem;

// A sheet folder of hand-written SVG files, removed afterwards.
class SheetDir {
 public:
  // The process id keeps test programs running side by side out of each other's folder. Within one
  // process the path is the same each time, so only one SheetDir may exist at once. Clearing the
  // folder first removes what an aborted run with the same id may have left.
  SheetDir() : dir_(fs::temp_directory_path() / ("vesk_sprites_" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~SheetDir() { fs::remove_all(dir_); }
  void Write(const std::string& name, const std::string& svg) const {
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be read straight afterwards.
    std::ofstream(dir_ / (name + ".svg"), std::ios::binary) << svg;
  }
  const fs::path& path() const { return dir_; }

 private:
  fs::path dir_;
};

struct SizeCase {
  const char* what;
  const char* svg;
  std::optional<glm::vec2> size;
};

// When one side is missing it follows from the view box's proportions: width 100 with a 50 x 25
// box gives a height of 100 * 25 / 50 = 50, and height 30 gives a width of 60. Only the root
// element counts, so the sizes of inner rectangles are ignored, and a size that is zero or cannot
// be read gives no value.
const SizeCase kSizes[] = {
    {"width and height", R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="48"/>)", glm::vec2(64, 48)},
    {"pixel units and single quotes", "<svg width='120px' height = '30px' viewBox='0 0 12 3'></svg>",
     glm::vec2(120, 30)},
    {"after an XML declaration, over several lines",
     "<?xml version=\"1.0\"?>\n<!-- icon -->\n<svg\n  xmlns=\"http://www.w3.org/2000/svg\"\n  width=\"20\"\n"
     "  height=\"10\">",
     glm::vec2(20, 10)},
    {"stroke-width is not the width", R"(<svg stroke-width="3" width="40" height="20"/>)", glm::vec2(40, 20)},
    {"view box only", R"(<svg viewBox="0 0 96 32"><rect width="5" height="5"/></svg>)", glm::vec2(96, 32)},
    {"view box with commas", R"(<svg viewBox="-4,-4, 50,25"/>)", glm::vec2(50, 25)},
    {"width only keeps the view box's shape", R"(<svg width="100" viewBox="0 0 50 25"/>)", glm::vec2(100, 50)},
    {"height only keeps the view box's shape", R"(<svg height="30" viewBox="0 0 50 25"/>)", glm::vec2(60, 30)},
    {"percentages fall back to the view box", R"(<svg width="100%" height="100%" viewBox="0 0 8 4"/>)",
     glm::vec2(8, 4)},
    {"no size at all", R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="64" height="64"/></svg>)",
     std::nullopt},
    {"a zero size", R"(<svg width="0" height="0"/>)", std::nullopt},
    {"a broken view box", R"(<svg viewBox="0 0 ten 4"/>)", std::nullopt},
    {"not an SVG", "PNG?", std::nullopt},
};

TEST(SpriteSheetNaturalSize, ReadsTheSizeTheFileDeclares) {
  SheetDir dir;
  // Files are named by index because the descriptions are free text; the loop below uses the same
  // index to pair each file with its expected size.
  for (std::size_t i = 0; i < std::size(kSizes); ++i) dir.Write("case" + std::to_string(i), kSizes[i].svg);
  engine::ui::SpriteSheet sheet(dir.path());
  for (std::size_t i = 0; i < std::size(kSizes); ++i)
    EXPECT_EQ(sheet.NaturalSize("case" + std::to_string(i)), kSizes[i].size) << kSizes[i].what;
}

TEST(SpriteSheetNaturalSize, UnknownAndUnsafeNamesHaveNone) {
  SheetDir dir;
  dir.Write("inside", R"(<svg width="8" height="8"/>)");
  fs::create_directories(dir.path() / "sub");
  std::ofstream(dir.path() / "sub" / "deeper.svg") << R"(<svg width="8" height="8"/>)";
  // The sheet is rooted in the subfolder, so "../inside" leads to a file that does exist. Getting
  // no size for it shows that the name itself was refused.
  engine::ui::SpriteSheet sheet(dir.path() / "sub");
  EXPECT_EQ(sheet.NaturalSize("missing"), std::nullopt);
  EXPECT_EQ(sheet.NaturalSize("../inside"), std::nullopt) << "names stay inside the sheet's folder";
  EXPECT_EQ(sheet.NaturalSize(""), std::nullopt);
  EXPECT_EQ(sheet.NaturalSize("deeper"), glm::vec2(8, 8));
}

TEST(SpriteSheetNaturalSize, AFileAddedLaterIsFound) {
  SheetDir dir;
  engine::ui::SpriteSheet sheet(dir.path());
  // This lookup has to come before the file is written, since it is the one that could leave a
  // remembered miss behind.
  EXPECT_EQ(sheet.NaturalSize("late"), std::nullopt);
  dir.Write("late", R"(<svg width="12" height="6"/>)");
  EXPECT_EQ(sheet.NaturalSize("late"), glm::vec2(12, 6)) << "a missing file is not remembered as sizeless";
}

TEST(SpriteSheetNaturalSize, EveryGameSpriteDeclaresItsSize) {
  engine::ui::SpriteSheet sheet(fs::path(VESK_SOURCE_DIR) / "assets" / "sprites");
  // Without this, a wrong path or an empty folder would let the loop pass without checking
  // anything.
  ASSERT_FALSE(sheet.Names().empty());
  for (const std::string& name : sheet.Names()) {
    auto size = sheet.NaturalSize(name);
    // Stops the test here, because the next lines dereference the optional.
    ASSERT_TRUE(size.has_value()) << name;
    EXPECT_GT(size->x, 0) << name;
    EXPECT_GT(size->y, 0) << name;
  }
}

struct NativeSize : uitest::UiTest, ::testing::Test {
  SheetDir dir;
  // Optional so that it can be built in SetUp, after the files have been written.
  std::optional<engine::ui::SpriteSheet> sheet;
  void SetUp() override {
    dir.Write("wide", R"(<svg viewBox="0 0 90 30"/>)");
    dir.Write("bare", R"(<svg><circle r="3"/></svg>)");
    sheet.emplace(dir.path());
    // The canvas holds a plain pointer into this fixture, so it must be cleared before the sheet
    // is destroyed.
    canvas->sprites = &*sheet;
  }
  void TearDown() override { canvas->sprites = nullptr; }  // the sheet goes before the canvas
};

TEST_F(NativeSize, TakesTheSizeFromTheCanvasSheet) {
  auto& image = engine::ui::MakeImage(root(), "Wide", "wide");
  image.sizeDelta = {10, 10};
  image.SetNativeSize();
  // The size comes from the view box alone, as this file declares no width or height, and replaces
  // the 10 x 10 set before.
  EXPECT_EQ(image.sizeDelta, glm::vec2(90, 30));
}

TEST_F(NativeSize, KeepsTheSizeWhenTheSpriteDeclaresNone) {
  // Covers a file that declares no size, a name with no file behind it, and no name at all; in
  // each case the call must leave the widget as it was.
  for (const char* sprite : {"bare", "missing", ""}) {
    auto& image = engine::ui::MakeImage(root(), std::string("Image_") + sprite, sprite);
    image.sizeDelta = {17, 23};
    image.SetNativeSize();
    EXPECT_EQ(image.sizeDelta, glm::vec2(17, 23)) << sprite;
  }
}

}  // namespace
