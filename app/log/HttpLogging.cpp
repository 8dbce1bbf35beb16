/*
 * Keeps one process-wide atomic logger pointer; the compare-and-swap on removal leaves a logger
 * installed later by someone else in place.
 */
#include <atomic>

#include "app/log/ClientLoggers.h"

namespace {
std::atomic<HttpClientLogger*> installed{nullptr};
}

HttpClientLogger* HttpLogging::Current() { return installed.load(); }

void HttpLogging::Install(HttpClientLogger* logger) { installed.store(logger); }

void HttpLogging::Uninstall(HttpClientLogger* logger) {
  HttpClientLogger* expected = logger;
  installed.compare_exchange_strong(expected, nullptr);
}
