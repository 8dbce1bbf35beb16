/*
 * Checks how messages from the Phoenix client, the HTTP client and the engine console are turned
 * into the app's own log lines. Each adapter test sends a message through one of these entry
 * points, and a real Logger passes it over UDP to a local collector, from which Next() reads back
 * priority and text. The last tests cover ExceptionExtensions::Stringify, which writes the
 * exception text those lines carry. Datagrams are read one at a time and in order, so every line
 * sent has to be consumed before the next is compared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/log/ExceptionExtensions.h"
#include "app/log/Logger.h"
#include "engine/Console.h"
#include "log_support.h"

namespace {

using logtest::Line;
using logtest::ParseSyslog;
using logtest::TestOptions;
using logtest::UdpCollector;

// Error lines show just the first eight characters, as "[feedbeef]".
constexpr const char* UserId = "feedbeef-0000-1111-2222-333344445555";

// A development-build logger with a signed-in user, so that routing to Error shows as the
// user prefix as well as the priority.
class AdapterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    logger = std::make_unique<Logger>(TestOptions(true, collector.Port()));
    // Waits for the remote side and then takes the start line off the collector, so that the first
    // Next() in a test returns that test's own message.
    ASSERT_TRUE(logger->RemoteReady().get());
    ASSERT_TRUE(logtest::SkipStartLine(collector));
    logger->SetUserIdProvider([] { return std::string(UserId); });
  }

  // PRI and message of the next datagram.
  std::pair<int, std::string> Next() {
    auto datagram = collector.Receive();
    // Failures come back as priority -1, which no datagram can carry, so the comparison fails with
    // a readable reason.
    if (!datagram) return {-1, "no datagram"};
    auto fields = ParseSyslog(*datagram);
    if (!fields) return {-1, "unparsable: " + *datagram};
    return {fields->pri, fields->message};
  }

  // Declared before the logger, so it is there to give the port in SetUp and outlives the logger
  // at the end.
  UdpCollector collector;
  std::unique_ptr<Logger> logger;
};

// The expected result. A syslog priority is facility times 8 plus severity: 179 is 22 * 8 + 3 for
// an error, and warning, info and debug end in severities 4, 6 and 7.
struct Routed {
  int pri;
  std::string level;
  std::string message;
};

void ExpectRouted(const std::pair<int, std::string>& got, const Routed& want) {
  EXPECT_EQ(got.first, want.pri);
  EXPECT_EQ(got.second, Line(want.level, want.message));
}

TEST_F(AdapterTest, PhoenixClientLinesByLevel) {
  struct Case {
    PhoenixLogLevel level;
    LogText source;
    LogText message;
    Routed want;
  };
  const Case cases[] = {
      {PhoenixLogLevel::Trace, "socket", "ping", {183, "DEBUG", "[phx][socket]: ping"}},
      {PhoenixLogLevel::Debug, "channel", "join", {183, "DEBUG", "[phx][channel]: join"}},
      {PhoenixLogLevel::Info, "socket", "open", {182, "INFO", "[phx][socket]: open"}},
      {PhoenixLogLevel::Warn, "push", "timeout", {180, "WARN", "[phx][push]: timeout"}},
      {PhoenixLogLevel::Error, "socket", "closed", {179, "ERROR", "[feedbeef][phx][socket]: closed"}},
      {PhoenixLogLevel::Warn, std::nullopt, "m", {180, "WARN", "[phx][???]: m"}},
      {PhoenixLogLevel::Warn, "s", std::nullopt, {180, "WARN", "[phx][s]: ???"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want.message);
    logger->Log(c.level, c.source, c.message);
    ExpectRouted(Next(), c.want);
  }
}

TEST_F(AdapterTest, HttpClientLinesByOperation) {
  // Passed along with the calls below but expected in none of the lines: contexts are accepted and
  // left out of the text.
  const LoggingContext context{"request", {{"url", "https://example.test/api"}}};
  logger->Verbose("HTTPRequest", "sending", &context);
  ExpectRouted(Next(), {183, "DEBUG", "[HTTPRequest]: sending"});
  logger->Information("HTTPRequest", "done", &context, &context, &context);
  ExpectRouted(Next(), {182, "INFO", "[HTTPRequest]: done"});
  logger->Warning("HTTPConnection", "slow");
  ExpectRouted(Next(), {180, "WARN", "[HTTPConnection]: slow"});
  logger->Error("HTTPConnection", "failed");
  ExpectRouted(Next(), {179, "ERROR", "[feedbeef][HTTPConnection]: failed"});
  logger->Warning(std::nullopt, std::nullopt);
  ExpectRouted(Next(), {180, "WARN", "[???]: ???"});
}

TEST_F(AdapterTest, HttpClientExceptionCarriesTheChain) {
  std::exception_ptr chain;
  try {
    try {
      throw std::runtime_error("connection reset");
    } catch (...) {
      // Must be thrown while the first exception is being handled, as that is the one it stores as
      // its inner exception.
      std::throw_with_nested(std::runtime_error("request failed"));
    }
  } catch (...) {
    // Keeps the whole chain alive after the handler has ended.
    chain = std::current_exception();
  }
  logger->Exception("HTTPRequest", "giving up", chain);
  // The outermost exception is number 1. Every entry ends in a space, with a line feed between
  // entries but none after the last.
  ExpectRouted(Next(), {179, "ERROR", "[feedbeef][HTTPRequest]: giving up. Message: 1: request failed \n2: connection reset "});
  logger->Exception("HTTPRequest", std::nullopt, nullptr);
  ExpectRouted(Next(), {179, "ERROR", "[feedbeef][HTTPRequest]: ???. Message: null"});
}

TEST_F(AdapterTest, HttpClientLevelAlwaysReadsMostVerbose) {
  EXPECT_EQ(logger->Level(), HttpLogLevel::Verbose);
  // Setting a level has no effect, so the HTTP client keeps handing over everything and the
  // verbose line below still arrives.
  logger->SetLevel(HttpLogLevel::Error);
  EXPECT_EQ(logger->Level(), HttpLogLevel::Verbose);
  logger->Verbose("d", "still sent");
  ExpectRouted(Next(), {183, "DEBUG", "[d]: still sent"});
}

TEST_F(AdapterTest, TheLoggerInstallsItselfAsTheHttpClientsLogger) {
  EXPECT_EQ(HttpLogging::Current(), logger.get());
  // The destructor must clear the slot, or the HTTP client would be left with a dangling pointer.
  logger.reset();
  EXPECT_EQ(HttpLogging::Current(), nullptr);
}

TEST(HttpLoggingTest, UninstallLeavesAnotherLoggersSlotAlone) {
  Logger first(TestOptions(true, 0, ""));
  Logger second(TestOptions(true, 0, ""));
  EXPECT_EQ(HttpLogging::Current(), &second);
  // The later logger has taken the slot over. Uninstall has to compare before clearing, so that
  // the older one cannot silence its successor.
  HttpLogging::Uninstall(&first);
  EXPECT_EQ(HttpLogging::Current(), &second);
}

TEST_F(AdapterTest, EngineConsoleMessagesByType) {
  struct Case {
    engine::LogType type;
    std::string condition;
    std::string stackTrace;
    Routed want;
  };
  const Case cases[] = {
      {engine::LogType::Error, "texture missing", "", {179, "ERROR", "[feedbeef][engine]: texture missing"}},
      {engine::LogType::Assert, "bad state", "", {179, "ERROR", "[feedbeef][engine]: bad state"}},
      {engine::LogType::Warning, "slow frame", "", {180, "WARN", "[engine]: slow frame"}},
      {engine::LogType::Log, "scene loaded", "", {183, "DEBUG", "[engine]: scene loaded"}},
      {engine::LogType::Exception, "thrown", "at Update\nat Step", {179, "ERROR",
                                                                    "[feedbeef][engine]: thrown\nat Update\nat Step"}},
      {engine::LogType::Warning, "", "", {180, "WARN", "[engine]: ???"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want.message);
    engine::Console::Emit(c.condition, c.stackTrace, c.type);
    ExpectRouted(Next(), c.want);
  }
}

TEST_F(AdapterTest, EngineExceptionWithoutStackTraceHasNoTrailingLineEnd) {
  engine::Console::Emit("boom", "", engine::LogType::Exception);
  const auto [pri, message] = Next();
  EXPECT_EQ(pri, 179);
  // Exactly one line end: the layout's own.
  EXPECT_EQ(message, "[1.4.2][Test Rig 7][TestOS 3.1][ERROR]: [feedbeef][engine]: boom\n");
}

TEST_F(AdapterTest, ADestroyedLoggerStopsListeningToTheEngine) {
  // A logger that stayed subscribed to the console would be called after its destruction. The new
  // logger uses the same collector, so a second copy of the message would arrive there.
  logger.reset();
  Logger other(TestOptions(true, collector.Port()));
  ASSERT_TRUE(other.RemoteReady().get());
  ASSERT_TRUE(logtest::SkipStartLine(collector));
  engine::Console::Emit("once", "", engine::LogType::Warning);
  ExpectRouted(Next(), {180, "WARN", "[engine]: once"});
  // Absence can only be shown by waiting: 200 ms without a further datagram.
  EXPECT_FALSE(collector.Receive(std::chrono::milliseconds(200)).has_value());
}

// Turns a throw into a value that a case table can hold. A thrower that does not throw yields
// null, which would read "Message: null" and fail its case.
std::exception_ptr Capture(const std::function<void()>& thrower) {
  try {
    thrower();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

TEST(StringifyTest, ChainsFromTheOutermostInward) {
  struct Case {
    const char* name;
    std::exception_ptr ex;
    std::string expected;
  };
  const Case cases[] = {
      {"none", nullptr, "Message: null"},
      {"single", Capture([] { throw std::logic_error("bad"); }), "Message: 1: bad "},
      {"one inner", Capture([] {
         try {
           throw std::out_of_range("index 9");
         } catch (...) {
           std::throw_with_nested(std::runtime_error("load failed"));
         }
       }),
       "Message: 1: load failed \n2: index 9 "},
      {"three deep", Capture([] {
         try {
           try {
             throw std::runtime_error("c");
           } catch (...) {
             std::throw_with_nested(std::runtime_error("b"));
           }
         } catch (...) {
           std::throw_with_nested(std::runtime_error("a"));
         }
       }),
       "Message: 1: a \n2: b \n3: c "},
      {"not a std exception inside", Capture([] {
         try {
           // Has no what() to read, so the chain ends in the fixed text "unknown exception".
           throw 42;
         } catch (...) {
           std::throw_with_nested(std::runtime_error("outer"));
         }
       }),
       "Message: 1: outer \n2: unknown exception "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExceptionExtensions::Stringify(c.ex), c.expected);
  }
}

TEST(StringifyTest, FromAnExceptionObject) {
  EXPECT_EQ(ExceptionExtensions::Stringify(static_cast<const std::exception*>(nullptr)), "Message: null");
  try {
    try {
      throw std::runtime_error("inner");
    } catch (...) {
      std::throw_with_nested(std::runtime_error("outer"));
    }
  } catch (const std::exception& e) {
    EXPECT_EQ(ExceptionExtensions::Stringify(&e), "Message: 1: outer \n2: inner ");
  }
}

}  // namespace
