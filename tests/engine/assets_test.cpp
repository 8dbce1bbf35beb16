// Finding the assets folder: the environment first, then the installed share/vesk, then
// the source tree; a miss names every place tried.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Assets.h"

namespace fs = std::filesystem;

namespace {

struct AssetsLookup : ::testing::Test {
  // The process id keeps test processes running at the same time out of each other's folders.
  fs::path root = fs::temp_directory_path() / ("vesk-assets-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(root); }
  // Clears the variable here too, because a failed ASSERT leaves a test before its own unsetenv.
  void TearDown() override {
    ::unsetenv("VESK_ASSETS");
    fs::remove_all(root);
  }
  // Creates a folder under root with both, one or neither of the subfolders that the lookup asks
  // for.
  fs::path Make(const std::string& name, bool sprites, bool i18n) {
    fs::path dir = root / name;
    fs::create_directories(dir);
    if (sprites) fs::create_directories(dir / "sprites");
    if (i18n) fs::create_directories(dir / "i18n");
    return dir;
  }
};

TEST_F(AssetsLookup, TheEnvironmentComesFirstAndTheSourceTreeLast) {
  ::setenv("VESK_ASSETS", "/elsewhere/assets", 1);
  std::vector<fs::path> places = engine::Assets::Candidates();
  // Stops here on a short list, since the checks below index from both ends.
  ASSERT_GE(places.size(), 3u);
  EXPECT_EQ(places.front(), "/elsewhere/assets");
  EXPECT_EQ(places.back(), fs::path(VESK_SOURCE_DIR) / "assets");
  EXPECT_EQ(places[places.size() - 2].filename(), "vesk") << "then <prefix>/share/vesk";
  ::unsetenv("VESK_ASSETS");
  EXPECT_NE(engine::Assets::Candidates().front(), "/elsewhere/assets");
}

TEST_F(AssetsLookup, TheFirstFolderWithSpritesAndTextsWins) {
  const fs::path noTexts = Make("no-texts", true, false);
  const fs::path noSprites = Make("no-sprites", false, true);
  const fs::path good = Make("good", true, true);
  const fs::path later = Make("later", true, true);
  // The first three fail in different ways: no folder, no i18n, no sprites. The last one is valid
  // as well, so the result also proves that order decides.
  EXPECT_EQ(engine::Assets::Find({root / "absent", noTexts, noSprites, good, later}), good);
}

TEST_F(AssetsLookup, AMissNamesEveryPlaceTried) {
  const fs::path empty = Make("empty", false, false);
  try {
    engine::Assets::Find({root / "absent", empty});
    FAIL() << "found assets in an empty folder";
  } catch (const engine::AssetsMissing& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find((root / "absent").string()), std::string::npos) << message;
    EXPECT_NE(message.find(empty.string()), std::string::npos) << message;
    EXPECT_NE(message.find("VESK_ASSETS"), std::string::npos) << message;
  }
}

TEST_F(AssetsLookup, TheGameFindsItsOwnAssetsFromTheBuildTree) {
  // Uses the real candidates instead of folders made by the fixture, so it depends on the
  // project's own assets being in place.
  EXPECT_TRUE(engine::Assets::IsAssetsDirectory(engine::Assets::Directory()));
  EXPECT_TRUE(fs::is_directory(engine::Assets::Path("themes")));
}

}  // namespace
