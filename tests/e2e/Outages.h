// The two ways a test takes the server away under its clients, as test parameters.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/e2e/Harness.h"

namespace e2e {

struct Outage {
  const char* name;
  bool crash;  // SIGKILL, nothing closed cleanly; otherwise SIGTERM, a clean stop
};

inline void PrintTo(const Outage& outage, std::ostream* os) { *os << outage.name; }

// Both outages, named for the test list.
inline const auto kOutages = ::testing::Values(Outage{"Crash", true}, Outage{"CleanStop", false});
inline std::string OutageName(const ::testing::TestParamInfo<Outage>& info) { return info.param.name; }

// Takes the server down the outage's way.
inline void Cause(const Outage& outage, ServerInstance& server) {
  if (outage.crash)
    server.Kill();
  else
    server.Stop();
}

}  // namespace e2e
