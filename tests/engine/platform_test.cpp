/*
 * Checks the platform facts and that a URL reaches the opener program as one unchanged argument. A
 * small script set as the opener writes its argument count and first argument to a file, which the
 * test waits for and compares.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/Platform.h"

namespace fs = std::filesystem;

namespace {

TEST(Platform, FactsAreFilledIn) {
  EXPECT_EQ(engine::Platform::AppVersion(), "0.1.0");
  EXPECT_FALSE(engine::Platform::DeviceModel().empty());
  EXPECT_EQ(engine::Platform::OperatingSystem().rfind("Linux ", 0), 0u) << engine::Platform::OperatingSystem();
}

TEST(Platform, OpenURLPassesTheUrlAsOneArgumentWithoutAShell) {
  fs::path dir = fs::temp_directory_path() / ("vesk-open-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path out = dir / "args";
  fs::path opener = dir / "opener";
  {
    std::ofstream script(opener);
    // The script writes to a temporary name and then renames it, so the loop below cannot see a
    // half-written file.
    script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << out.string() << ".tmp\"\nmv \"" << out.string()
           << ".tmp\" \"" << out.string() << "\"\n";
  }
  fs::permissions(opener, fs::perms::owner_all);
  engine::Platform::SetURLOpener(opener.string());

  const std::string url = "https://example.test/a b?x=1;touch " + (dir / "pwned").string() + "&y=$(id)";
  ASSERT_TRUE(engine::Platform::OpenURL(url));
  // The opener runs on its own after OpenURL returns, so the test polls for up to 500 × 10 ms = 5
  // seconds.
  for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(out);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(dir / "pwned"));

  // A leading dash could be read as an option by the opener, so it is refused.
  EXPECT_FALSE(engine::Platform::OpenURL("--help"));
  EXPECT_FALSE(engine::Platform::OpenURL(""));
  engine::Platform::SetURLOpener("/nonexistent/opener");
  EXPECT_FALSE(engine::Platform::OpenURL("https://example.test"));
  // The opener setting outlives this test.
  engine::Platform::SetURLOpener("xdg-open");
  fs::remove_all(dir);
}

}  // namespace
