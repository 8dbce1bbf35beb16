// Global access to the application object and its logger.
#pragma once

class AppManager;
class Logger;

struct G {
  static AppManager& App();
  // The application's logger; before the application object exists (unit tests of single
  // managers), a process-wide logger of the same kind.
  static Logger& Log();
};
