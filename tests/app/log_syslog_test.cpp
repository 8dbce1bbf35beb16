/*
 * Sends log lines over loopback UDP and checks the datagrams that come out: their RFC 5424 header,
 * line layout, level filter and length. In the usual path the fixture builds a logger aimed at its
 * collector, waits for the remote set-up and clears the start-up line, so that the next datagram
 * belongs to the test. That a line was not sent is shown by a sentinel arriving next or by a short
 * silent wait. Further tests install appenders on a root of their own, try collectors that cannot
 * be reached, and call the address choice and the layout directly.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/log/LogLayout.h"
#include "app/log/Logger.h"
#include "app/log/PapertrailLogger.h"
#include "spdlog/logger.h"
#include "log_support.h"

namespace {

using logtest::Line;
using logtest::ParseSyslog;
using logtest::TestOptions;
using logtest::UdpCollector;

// "YYYY-MM-DDTHH:MM:SS.ffffffZ": RFC 3339 in UTC with microseconds.
bool IsUtcTimestamp(const std::string& text) {
  // A 'd' stands for one digit and the other characters must match exactly, so an offset such as
  // +00:00 fails. Ranges are not checked: month 99 would pass.
  const std::string shape = "dddd-dd-ddTdd:dd:dd.ddddddZ";
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return false;
  }
  return true;
}

// The last byte of the zeroed buffer is held back so that a truncated name still ends in a null.
// An empty name becomes "-", the RFC 5424 sign for a missing field.
std::string HostName() {
  char buffer[256] = {};
  gethostname(buffer, sizeof buffer - 1);
  return buffer[0] != '\0' ? buffer : "-";
}

// A logger whose remote appender points at a loopback collector and is installed.
class SyslogTest : public ::testing::Test {
 protected:
  // Blocks until the set-up has answered, because earlier lines would be lost. It uses EXPECT,
  // since gtest's ASSERT macros only work in functions returning void; after a failed set-up the
  // test therefore goes on.
  std::unique_ptr<Logger> Make(bool debugBuild) {
    auto logger = std::make_unique<Logger>(TestOptions(debugBuild, collector.Port()));
    EXPECT_TRUE(logger->RemoteReady().get());
    EXPECT_TRUE(logtest::SkipStartLine(collector));
    return logger;
  }

  // A timeout records a failure and returns an empty string, which ParseSyslog() turns into
  // nullopt.
  std::string Next() {
    auto datagram = collector.Receive();
    EXPECT_TRUE(datagram.has_value()) << "no datagram";
    return datagram.value_or("");
  }

  // A warning sent last, so that "nothing arrived before it" is a checkable fact.
  void ExpectOnlySentinelNext(Logger& logger) {
    // A line that should have been dropped would be ahead of this one in the collector's queue and
    // fail the comparison.
    logger.Warn("sentinel");
    auto fields = ParseSyslog(Next());
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->message, Line("WARN", "sentinel"));
  }

  // Outlives the loggers, which are locals of the test bodies, so its port stays open while they
  // write.
  UdpCollector collector;
};

// One row of the level table; the member pointer lets a single loop drive the four write methods.
struct LevelCase {
  const char* name;
  void (Logger::*write)(std::string_view);
  int pri;
  const char* levelName;
};

// The expected PRI is 22 * 8 plus the syslog severity, so debug is 176 + 7 = 183. Info and warning
// are two apart because severity 5, notice, has no level here.
TEST_F(SyslogTest, EachLevelIsOneRfc5424DatagramWithTheLineLayout) {
  auto logger = Make(true);
  const LevelCase cases[] = {
      {"debug", &Logger::Debug, 183, "DEBUG"},
      {"info", &Logger::Info, 182, "INFO"},
      {"warn", &Logger::Warn, 180, "WARN"},
      {"error", &Logger::Error, 179, "ERROR"},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.name);
    ((*logger).*c.write)(std::string("hello ") + c.name);
    const std::string datagram = Next();
    auto fields = ParseSyslog(datagram);
    ASSERT_TRUE(fields.has_value()) << datagram;
    EXPECT_EQ(fields->pri, c.pri);
    EXPECT_EQ(fields->version, "1");
    EXPECT_TRUE(IsUtcTimestamp(fields->timestamp)) << fields->timestamp;
    EXPECT_EQ(fields->hostname, HostName());
    EXPECT_EQ(fields->appName, "VeskClient");
    EXPECT_EQ(fields->procId, std::to_string(getpid()));
    EXPECT_EQ(fields->msgId, "-");
    EXPECT_EQ(fields->structuredData, "-");
    EXPECT_EQ(fields->message, Line(c.levelName, std::string("hello ") + c.name));
  }
}

TEST_F(SyslogTest, MessageTextIsNeverReadAsLayout) {
  auto logger = Make(true);
  // Mixes printf, fmt and layout signs with an unclosed brace; used as a format string, this text
  // would be altered or rejected.
  logger->Warn("100% {0} %level %message%newline {");
  auto fields = ParseSyslog(Next());
  ASSERT_TRUE(fields.has_value());
  EXPECT_EQ(fields->message, Line("WARN", "100% {0} %level %message%newline {"));
}

// The error has to be the first datagram, which shows that the two lines before it were not sent.
TEST_F(SyslogTest, ReleaseBuildDropsDebugAndInfoButSendsWarnAndError) {
  auto logger = Make(false);
  EXPECT_FALSE(logger->DebugBuild());
  logger->Debug("d");
  logger->Info("i");
  logger->Error("e");
  auto error = ParseSyslog(Next());
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->pri, 179);
  EXPECT_EQ(error->message, Line("ERROR", "e"));
  ExpectOnlySentinelNext(*logger);
}

// The threshold must also hold for lines entering through Log(), Verbose(), Information() and the
// engine console, not just for Debug() and Info().
TEST_F(SyslogTest, ReleaseBuildDropsTheLowLevelsOfEveryAdapter) {
  auto logger = Make(false);
  logger->Log(PhoenixLogLevel::Trace, "socket", "t");
  logger->Log(PhoenixLogLevel::Debug, "socket", "d");
  logger->Log(PhoenixLogLevel::Info, "socket", "i");
  logger->Verbose("http", "v");
  logger->Information("http", "i");
  engine::Console::Emit("plain", "", engine::LogType::Log);
  ExpectOnlySentinelNext(*logger);
}

TEST_F(SyslogTest, DevelopmentBuildKeepsEverything) {
  auto logger = Make(true);
  EXPECT_TRUE(logger->DebugBuild());
  logger->Debug("d");
  logger->Info("i");
  EXPECT_EQ(ParseSyslog(Next())->message, Line("DEBUG", "d"));
  EXPECT_EQ(ParseSyslog(Next())->message, Line("INFO", "i"));
}

// A failed assertion goes out as an error, so it gets the user prefix too: the first eight
// characters of the id.
TEST_F(SyslogTest, AssertWritesOnlyWhenTheConditionFails) {
  auto logger = Make(false);
  logger->SetUserIdProvider([] { return std::string("0123abcd-0000-1111-2222-333344445555"); });
  logger->Assert(true, "fine");
  logger->Assert(false, "broken");
  auto fields = ParseSyslog(Next());
  ASSERT_TRUE(fields.has_value());
  EXPECT_EQ(fields->pri, 179);
  EXPECT_EQ(fields->message, Line("ERROR", "[0123abcd]broken"));
  ExpectOnlySentinelNext(*logger);
}

// The prefix is the first eight characters of the id, used when the id is exactly 36 long. Lengths
// 35 and 37 pin both sides of that limit, and an empty or absent id leaves the message bare.
TEST_F(SyslogTest, ErrorPrefixNeedsAThirtySixCharacterId) {
  auto logger = Make(true);
  struct Case {
    const char* name;
    std::optional<std::string> id;
    const char* expected;
  };
  const Case cases[] = {
      {"uuid", "0123abcd-0000-1111-2222-333344445555", "[0123abcd]oops"},
      {"35 chars", "0123abcd-0000-1111-2222-33334444555", "oops"},
      {"37 chars", "0123abcd-0000-1111-2222-3333444455556", "oops"},
      {"empty", "", "oops"},
      {"no user", std::nullopt, "oops"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logger->SetUserIdProvider([id = c.id] { return id; });
    logger->Error("oops");
    EXPECT_EQ(ParseSyslog(Next())->message, Line("ERROR", c.expected));
  }
  // A null provider is a valid setting that means no prefix; writing an error must not try to call
  // it.
  logger->SetUserIdProvider(nullptr);
  logger->Error("oops");
  EXPECT_EQ(ParseSyslog(Next())->message, Line("ERROR", "oops"));
  // Warnings never carry the prefix.
  logger->SetUserIdProvider([] { return std::string("0123abcd-0000-1111-2222-333344445555"); });
  logger->Warn("careful");
  EXPECT_EQ(ParseSyslog(Next())->message, Line("WARN", "careful"));
}

TEST_F(SyslogTest, AnOverlongLineIsCutToOneDatagram) {
  auto logger = Make(true);
  // A UDP datagram over IPv4 carries at most 65,507 bytes, so this line could not be sent whole.
  logger->Warn(std::string(100000, 'x'));
  std::string datagram = Next();
  // The logger's own start-up line (debug) may still be on its way.
  while (ParseSyslog(datagram) && ParseSyslog(datagram)->pri == 183) datagram = Next();
  EXPECT_LE(datagram.size(), 60000u);
  auto fields = ParseSyslog(datagram);
  ASSERT_TRUE(fields.has_value());
  EXPECT_EQ(fields->pri, 180);
  // The head "[1.4.2][Test Rig 7][TestOS 3.1][WARN]: " is 39 characters long, so the first 40
  // cover it and one x, and leave out the newline that Line() adds.
  EXPECT_TRUE(fields->message.starts_with(Line("WARN", "xxxx").substr(0, 40)));
}

TEST_F(SyslogTest, LinesBeforeTheAppenderIsInstalledAreDropped) {
  // Names under .invalid are reserved and never resolve, so this set-up fails while the logger
  // still provides a usable layout.
  Logger logger(TestOptions(true, collector.Port(), "unresolvable.invalid"));
  logger.Warn("early");
  EXPECT_FALSE(logger.RemoteReady().get());
  // Installing a collector afterwards does not bring back what was written before.
  auto root = std::make_shared<RootAppender>();
  spdlog::logger direct("AppManager", root);
  direct.warn("dropped");
  ASSERT_TRUE(PapertrailLogger::SetupAsynchronously(logger.Layout(), "127.0.0.1", collector.Port(), root).get());
  direct.warn("kept");
  // With "kept" arriving first and silence after it, neither "early" nor "dropped" was held back
  // and sent later.
  EXPECT_EQ(ParseSyslog(Next())->message, Line("WARN", "kept"));
  EXPECT_FALSE(collector.Receive(std::chrono::milliseconds(200)).has_value());
}

// If the second set-up added an appender instead of replacing the first, "once" would arrive twice
// and take the place of "next".
TEST_F(SyslogTest, ASecondSetUpReplacesTheRemoteAppender) {
  auto root = std::make_shared<RootAppender>();
  const LogLayout layout("1.4.2", "Test Rig 7", "TestOS 3.1");
  ASSERT_TRUE(PapertrailLogger::SetupAsynchronously(layout, "127.0.0.1", collector.Port(), root).get());
  ASSERT_TRUE(PapertrailLogger::SetupAsynchronously(layout, "127.0.0.1", collector.Port(), root).get());
  EXPECT_EQ(root->sinks().size(), 1u);
  spdlog::logger direct("AppManager", root);
  direct.error("once");
  direct.warn("next");
  EXPECT_EQ(ParseSyslog(Next())->message, Line("ERROR", "once"));
  EXPECT_EQ(ParseSyslog(Next())->message, Line("WARN", "next"));
}

TEST(RemoteSetupTest, UnresolvableOrInvalidCollectorLeavesRemoteLoggingOff) {
  struct Case {
    const char* host;
    int port;
  };
  // An unresolvable name, an empty host, port 0 and a port above 65535 each make the set-up answer
  // false rather than throw, and writing has to stay harmless afterwards.
  const Case cases[] = {{"unresolvable.invalid", 43030}, {"", 43030}, {"127.0.0.1", 0}, {"127.0.0.1", 70000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.host) + ":" + std::to_string(c.port));
    Logger logger(TestOptions(false, c.port, c.host));
    EXPECT_FALSE(logger.RemoteReady().get());
    EXPECT_NO_THROW({
      logger.Warn("nobody hears this");
      logger.Error("nor this");
    });
  }
}

TEST(RemoteSetupTest, ACollectorThatDoesNotListenIsSilent) {
  int port = 0;
  {
    UdpCollector gone;  // takes a free port and gives it back
    port = gone.Port();
  }
  Logger logger(TestOptions(false, port));
  // Nobody needs to listen for a UDP set-up to succeed. A refusal is reported on a later call on
  // the socket, which is why one line would not be enough and the loop sends twenty.
  EXPECT_TRUE(logger.RemoteReady().get());
  // Refused datagrams come back as errors on the socket: they must never reach the caller.
  EXPECT_NO_THROW({
    for (int i = 0; i < 20; ++i) logger.Error("into the void");
  });
}

// The expected index is the seconds modulo the number of addresses: 59 with 3 gives 2, and 45 with
// 4 gives 1. A count of 0 gives index 0 instead of a division by zero.
TEST(RemoteSetupTest, AddressIsPickedByTheSecondsOfTheLocalTime) {
  std::tm local{};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 10;
  local.tm_hour = 12;
  local.tm_min = 30;
  // Leaves it to mktime to work out whether daylight saving time applies in the machine's zone.
  local.tm_isdst = -1;
  struct Case {
    int seconds;
    std::size_t count;
    std::size_t index;
  };
  const Case cases[] = {{0, 3, 0}, {7, 3, 1}, {59, 3, 2}, {59, 1, 0}, {44, 4, 0}, {45, 4, 1}, {13, 0, 0}};
  for (const Case& c : cases) {
    local.tm_sec = c.seconds;
    // mktime normalises the structure it is given, so it works on a copy and the base time stays
    // the same for each case.
    std::tm copy = local;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&copy));
    EXPECT_EQ(PapertrailLogger::PickAddress(c.count, when), c.index) << c.seconds << " s, " << c.count;
  }
}

// The facts contain signs that a second formatting pass would replace, so they must come out
// unchanged.
TEST(LogLayoutTest, FactsAreLiteralEvenWithLayoutSigns) {
  const LogLayout layout("9.9", "Rig %message {1}", "OS%newline");
  EXPECT_EQ(layout.Format("INFO", "hi"), "[9.9][Rig %message {1}][OS%newline][INFO]: hi\n");
}

}  // namespace
