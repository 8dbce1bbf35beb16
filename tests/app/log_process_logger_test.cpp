// The process's own logger: build type and platform facts from the engine, collector from
// the settings, the shared root appender.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/R.h"
#include "app/log/Logger.h"
#include "engine/Platform.h"
#include "log_support.h"

namespace {

class ProcessLoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty return means the settings were accepted. The collector's port is already known here
    // because gtest constructs the fixture, and with it the bound socket, before calling SetUp().
    ASSERT_EQ(R::Configure("", {{"log_host", "127.0.0.1"}, {"log_port", std::to_string(collector.Port())}}), "");
  }
  // Goes back to empty settings so that a later test in this process does not inherit the port of
  // a closed collector.
  void TearDown() override { R::Configure("", {}); }

  logtest::UdpCollector collector;
};

TEST_F(ProcessLoggerTest, UsesTheEngineFactsAndTheCollectorSetting) {
  Logger logger;
  EXPECT_EQ(logger.DebugBuild(), engine::Platform::IsDevelopmentBuild());
  // Waiting here matters: a line written before the remote appender is installed is dropped, not
  // queued.
  ASSERT_TRUE(logger.RemoteReady().get());
  ASSERT_TRUE(logtest::SkipStartLine(collector));
  logger.Warn("from the process logger");
  auto datagram = collector.Receive();
  ASSERT_TRUE(datagram.has_value());
  auto fields = logtest::ParseSyslog(*datagram);
  ASSERT_TRUE(fields.has_value());
  // PRI is facility * 8 + severity, so 180 = 22 * 8 + 4, a warning from facility local6.
  EXPECT_EQ(fields->pri, 180);
  EXPECT_EQ(fields->message, "[" + engine::Platform::AppVersion() + "][" + engine::Platform::DeviceModel() + "][" +
                                 engine::Platform::OperatingSystem() + "][WARN]: from the process logger\n");
}

TEST_F(ProcessLoggerTest, TwoProcessLoggersShareOneRemoteAppender) {
  Logger first;
  ASSERT_TRUE(first.RemoteReady().get());
  ASSERT_TRUE(logtest::SkipStartLine(collector));
  Logger second;
  ASSERT_TRUE(second.RemoteReady().get());
  // A second sink would send each line twice.
  EXPECT_EQ(PapertrailLogger::Root()->sinks().size(), 1u);
  // The greeting is a debug line, so a release build sends none and there is nothing to take off
  // the collector.
  if (second.DebugBuild()) {
    // The second logger's greeting goes out through the appender the first one installed.
    auto greeting = logtest::ParseSyslog(collector.Receive().value_or(""));
    ASSERT_TRUE(greeting.has_value());
    EXPECT_TRUE(greeting->message.ends_with("[DEBUG]: Logger initialized...\n")) << greeting->message;
  }
  first.Error("one line");
  second.Warn("another");
  auto one = logtest::ParseSyslog(collector.Receive().value_or(""));
  auto another = logtest::ParseSyslog(collector.Receive().value_or(""));
  ASSERT_TRUE(one && another);
  EXPECT_TRUE(one->message.ends_with("[ERROR]: one line\n")) << one->message;
  EXPECT_TRUE(another->message.ends_with("[WARN]: another\n")) << another->message;
  // A line duplicated by a second appender would turn up here as a third datagram.
  EXPECT_FALSE(collector.Receive(std::chrono::milliseconds(200)).has_value());
}

}  // namespace
