// The process's own logger set-up: engine facts and the collector settings. Kept apart so
// that code constructing loggers from explicit options does not need the settings.
#include "app/R.h"
#include "app/log/Logger.h"
#include "app/log/PapertrailLogger.h"
#include "engine/Platform.h"

namespace {

Logger::Options ProcessOptions() {
  Logger::Options options;
  options.debugBuild = engine::Platform::IsDevelopmentBuild();
  options.version = engine::Platform::AppVersion();
  options.deviceModel = engine::Platform::DeviceModel();
  options.operatingSystem = engine::Platform::OperatingSystem();
  options.logHost = R::LogHost();
  options.logPort = R::LogPort();
  options.root = PapertrailLogger::Root();
  return options;
}

}  // namespace

Logger::Logger() : Logger(ProcessOptions()) {}

std::shared_future<bool> PapertrailLogger::SetupAsynchronously(const LogLayout& layout) {
  return SetupAsynchronously(layout, R::LogHost(), R::LogPort(), Root());
}
