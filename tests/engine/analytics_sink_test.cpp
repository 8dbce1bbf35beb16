/*
 * Exercises the analytics event sink through the real file system: each test points the engine at
 * a scratch directory, sends events, and parses the written file back as JSON. The output path and
 * data directory are process-wide settings, so the fixture puts both back after each test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Paths.h"
#include "engine/Platform.h"
#include "engine/analytics/Analytics.h"

namespace {

namespace fs = std::filesystem;

struct AnalyticsSink : ::testing::Test {
  // The process id keeps test processes running at once apart; tests within one process share the
  // path, so the constructor clears leftovers.
  fs::path dir = fs::temp_directory_path() / ("vesk-analytics-" + std::to_string(::getpid()));
  AnalyticsSink() { fs::remove_all(dir); }
  ~AnalyticsSink() override {
    engine::Analytics::SetFile({});
    engine::Paths::SetDataDirectory(engine::Paths::DefaultDataDirectory());
    fs::remove_all(dir);
  }
  static std::vector<nlohmann::json> Lines(const fs::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    // A malformed line makes parse throw, which fails the calling test.
    for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
    return lines;
  }
};

TEST_F(AnalyticsSink, EventsAreAppendedOneJsonLineEach) {
  engine::Paths::SetDataDirectory(dir / "data");
  // The counter is static and may already include other tests' events, so only the difference is
  // checked.
  const std::size_t before = engine::Analytics::sentCount();
  ASSERT_TRUE(engine::Analytics::CustomEvent("AppLaunch"));
  ASSERT_TRUE(engine::Analytics::CustomEvent("Rematch"));
  const fs::path file = engine::Analytics::File();
  EXPECT_EQ(file, dir / "data" / "analytics.jsonl");
  auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "AppLaunch");
  EXPECT_EQ(lines[1]["event"], "Rematch");
  EXPECT_EQ(lines[0]["version"], engine::Platform::AppVersion());
  EXPECT_EQ(lines[0]["time"].get<std::string>().back(), 'Z');
  EXPECT_EQ(engine::Analytics::sentCount(), before + 2);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "usage data is the player's own";
  ASSERT_EQ(::stat((dir / "data").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(AnalyticsSink, NamesAreWrittenAsJsonTextAndEmptyOnesRefused) {
  fs::create_directories(dir);
  engine::Analytics::SetFile(dir / "events.jsonl");
  EXPECT_FALSE(engine::Analytics::CustomEvent(""));
  // An unescaped newline would split this record over two lines.
  ASSERT_TRUE(engine::Analytics::CustomEvent("odd \"name\"\nnext"));
  auto lines = Lines(dir / "events.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["event"], "odd \"name\"\nnext");
}

TEST_F(AnalyticsSink, UnwritableFileIsReportedNotThrown) {
  // The constructor removed dir, so the file's parent does not exist.
  engine::Analytics::SetFile(dir / "missing" / "events.jsonl");
  EXPECT_FALSE(engine::Analytics::CustomEvent("AppLaunch"));
}

}  // namespace
