#include "app/G.h"

#include <stdexcept>

#include "app/AppManager.h"
#include "app/log/Logger.h"

AppManager& G::App() {
  AppManager* app = AppManager::Instance();
  if (!app) throw std::logic_error("the application object was shut down");
  return *app;
}

Logger& G::Log() {
  if (AppManager* app = AppManager::Published(); app && app->logger) return *app->logger;
  // Before the application object exists (and after it is gone).
  static Logger processLogger;
  return processLogger;
}
