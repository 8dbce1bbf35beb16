/*
 * Checks the two sources of start-up configuration: the process-wide settings behind R and the
 * command line that can name a settings file and overrides. R::Configure layers defaults, then the
 * file, then the overrides, and returns an error text that is empty on success. CommandLine::Parse
 * fills a struct and returns an error only on failure. In both, the tests give as much room to
 * rejected input as to accepted input.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/CommandLine.h"
#include "app/R.h"

namespace fs = std::filesystem;

namespace {

class Settings : public ::testing::Test {
 protected:
  // The process id keeps test processes running side by side from sharing a file. Nothing exists
  // at this path until Write is called.
  fs::path file = fs::temp_directory_path() / ("vesk-settings-" + std::to_string(::getpid()) + ".json");
  // The temporary stream closes at the end of the statement, so the text is fully written before
  // Configure reads it.
  void Write(const std::string& text) { std::ofstream(file) << text; }
  void TearDown() override {
    // Removing a file that is not there is no error, so tests that never call Write need no
    // special case.
    fs::remove(file);
    // The settings outlive the fixture, so they are put back to the defaults for the next test.
    R::Configure("", {});
  }
};

TEST_F(Settings, DefaultsPointAtALocalServer) {
  ASSERT_EQ(R::Configure("", {}), "");
  EXPECT_EQ(R::APIURL(), "http://127.0.0.1:4000/api/v1");
  EXPECT_EQ(R::WSURL(), "ws://127.0.0.1:4000/socket");
  EXPECT_EQ(R::LogHost(), "127.0.0.1");
  EXPECT_EQ(R::LogPort(), 5514);
  EXPECT_NE(R::SupportEmail().find('@'), std::string::npos);
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // "begins with" check.
  EXPECT_EQ(R::WebsiteURL().rfind("http", 0), 0u);
  EXPECT_EQ(R::ClientVersion, 4);
  EXPECT_FALSE(R::SkippableAds()) << "no advert before a game unless asked for";
}

TEST_F(Settings, FileThenOverrides) {
  Write(R"({"api_scheme":"https","api_host":"auth.example.test","ws_scheme":"wss","ws_host":"play.example.test:443",
           "support_email":"help@example.test","website_url":"https://example.test","log_host":"logs.example.test",
           "log_port":43030,"skippable_ads":true})");
  ASSERT_EQ(R::Configure(file.string(), {{"ws_host", "127.0.0.1:4001"}, {"log_port", "6000"}}), "");
  EXPECT_EQ(R::APIURL(), "https://auth.example.test/api/v1");
  EXPECT_EQ(R::WSURL(), "wss://127.0.0.1:4001/socket");
  EXPECT_EQ(R::SupportEmail(), "help@example.test");
  EXPECT_EQ(R::WebsiteURL(), "https://example.test");
  EXPECT_EQ(R::LogHost(), "logs.example.test");
  EXPECT_EQ(R::LogPort(), 6000);
  EXPECT_TRUE(R::SkippableAds());
  // The file still says true, so false can only come from the override. Overrides are text even
  // for the switch, while the file may hold a JSON boolean.
  ASSERT_EQ(R::Configure(file.string(), {{"skippable_ads", "false"}}), "");
  EXPECT_FALSE(R::SkippableAds());
}

TEST_F(Settings, RegistrationUrlEncodesTheCodeAndLanguage) {
  ASSERT_EQ(R::Configure("", {{"api_scheme", "https"}, {"api_host", "auth.example.test"}}), "");
  // Every reserved character in the code is escaped, and a space becomes %20, not "+". Left alone,
  // the "&" and "=" would break the query into further parameters.
  EXPECT_EQ(R::RegistrationURL("ab/c+d=&e f", "pt"), "https://auth.example.test/portal?code=ab%2Fc%2Bd%3D%26e%20f&lang=pt");
  // Letters, digits and "-", "_", ".", "~" pass unchanged. The language is escaped as well, so
  // "a&r" stays one value, and the third argument adds the sign-in view.
  EXPECT_EQ(R::RegistrationURL("plain-Code_1.2~", "a&r", true),
            "https://auth.example.test/portal?code=plain-Code_1.2~&lang=a%26r&view=signin");
}

TEST_F(Settings, BadInputIsReportedAndChangesNothing) {
  struct Case {
    const char* name;
    const char* file;  // null: no file
    std::map<std::string, std::string> overrides;
    // Only a part of the message: the check searches for it inside the returned text.
    const char* error;
  };
  const Case cases[] = {
      {"unknown override", nullptr, {{"api_port", "1"}}, "unknown setting \"api_port\""},
      {"unknown file key", R"({"colour":"red"})", {}, "unknown setting \"colour\""},
      {"not json", "{nope", {}, "is not a JSON object"},
      {"not an object", "[1,2]", {}, "is not a JSON object"},
      {"non-string value", R"({"api_host":4000})", {}, "must be a string"},
      {"bad scheme", nullptr, {{"ws_scheme", "http"}}, "ws_scheme must be"},
      {"host with a path", nullptr, {{"api_host", "evil.test/x?"}}, "invalid host"},
      {"port out of range", nullptr, {{"log_port", "70000"}}, "invalid log_port"},
      {"port not a number", nullptr, {{"log_port", "12ab"}}, "invalid log_port"},
      {"switch not a boolean", nullptr, {{"skippable_ads", "yes"}}, "skippable_ads must be"},
      {"switch as a number", R"({"skippable_ads":1})", {}, "must be a string or a boolean"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives each case the same valid starting point, with a host that differs from the default. A
    // failed call that fell back to defaults would therefore show, just like one that applied half
    // its input.
    ASSERT_EQ(R::Configure("", {{"api_host", "kept.example.test"}}), "");
    std::string path;
    if (c.file) {
      Write(c.file);
      path = file.string();
    }
    // A valid override alongside the bad one must not be applied either.
    auto overrides = c.overrides;
    // None of the cases sets ws_host itself, so emplace does insert this value.
    overrides.emplace("ws_host", "changed.example.test");
    std::string error = R::Configure(path, overrides);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(R::APIHostname(), "kept.example.test");
    EXPECT_EQ(R::WSHostname(), "127.0.0.1:4000");
  }
  // An empty path means no file is wanted, but a named file that cannot be read is an error.
  EXPECT_NE(R::Configure("/nonexistent/settings.json", {}).find("cannot read"), std::string::npos);
}

TEST(CommandLineParse, AcceptsEveryOption) {
  CommandLine cl;
  // The option --set may be repeated; each use adds one entry to the overrides.
  auto error = CommandLine::Parse({"--headless", "--data-dir", "/tmp/x", "--settings", "s.json", "--set", "api_host=h:1",
                                   "--set", "log_port=99", "--frames", "120", "--quit-after-ms", "250",
                                   "--export-pdn", "out.pdn", "--review", "in.pdn", "--size", "720x1280"},
                                  cl);
  ASSERT_FALSE(error) << *error;
  EXPECT_TRUE(cl.headless);
  EXPECT_EQ(cl.dataDir, "/tmp/x");
  EXPECT_EQ(cl.settingsFile, "s.json");
  EXPECT_EQ(cl.overrides, (std::map<std::string, std::string>{{"api_host", "h:1"}, {"log_port", "99"}}));
  EXPECT_EQ(cl.frames, 120u);
  EXPECT_EQ(cl.quitAfterMs, 250u);
  EXPECT_EQ(cl.exportPdn, "out.pdn");
  EXPECT_EQ(cl.review, "in.pdn");
  EXPECT_EQ(cl.size, (std::pair{720, 1280}));
}

TEST(CommandLineParse, RejectsBadCommandLines) {
  // Covers missing values, unknown options, stray words and malformed numbers. "10x10" is well
  // formed and still refused, so the size has a lower bound, and "800x600x2" shows that trailing
  // text is not ignored.
  const std::vector<std::vector<std::string>> bad = {
      {"--window"}, {"--data-dir"}, {"--set", "novalue"}, {"--set", "=x"}, {"--frames", "0"},
      {"--frames", "-3"}, {"--frames", "ten"}, {"--quit-after-ms"}, {"extra"},
      {"--export-pdn"}, {"--review"}, {"--review", ""},
      {"--size"}, {"--size", "800"}, {"--size", "800x"}, {"--size", "x600"}, {"--size", "10x10"}, {"--size", "800x600x2"},
  };
  for (const auto& args : bad) {
    CommandLine cl;
    EXPECT_TRUE(CommandLine::Parse(args, cl)) << args[0];
  }
  CommandLine cl;
  EXPECT_FALSE(CommandLine::Parse({"--set", "website_url=https://a.test/?q=1"}, cl));
  EXPECT_EQ(cl.overrides.at("website_url"), "https://a.test/?q=1");  // only the first '=' splits
}

}  // namespace
