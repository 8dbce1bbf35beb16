// The texts shown for failed connection attempts, and the warning lines behind them.
#include <gtest/gtest.h>

#include "engine/i18n/Localization.h"
#include "net/channel/NetExceptionResolver.h"
#include "phoenix_fakes.h"

namespace {

using phoenixtest::LogCapture;

// Feeds NetException values to NetExceptionResolver and checks the user text together with the log
// line. The first test walks a table of Case rows, each with its own log capture. The following
// ones fix which codes count as "no connection", how codes and errno values are named, and how a
// Localization passed in replaces the terms. Without one, the term keys themselves appear in the
// text, which is what most expectations here compare.
struct Case {
  const char* name;
  NetException exception;
  std::string text;
  // Empty means that no warning may be logged at all, not that the warning is left unchecked.
  std::optional<std::string> warning;
};

TEST(NetExceptionResolverTest, TextsAndWarningsByKindOfFailure) {
  // A socket code in the no-connection table gives that term, a line break and the name in
  // brackets: 11001 becomes "dialog_message_no_internet\n(HostNotFound)". A web status in its
  // table gives the term alone. Anything else gives the unknown-error term with a name, or for
  // other exceptions their message, while the type name goes to the log. The backslashes in the
  // last row keep the question marks and the bracket from being read as a trigraph.
  const Case cases[] = {
      {"refused is not a no-connection code", NetException::Socket(10061, "connect: refused"),
       "generic_message_unknown_error: ConnectionRefused", "Unexpected Socket error: ConnectionRefused"},
      {"host not found", NetException::Socket(11001, "resolve"), "dialog_message_no_internet\n(HostNotFound)", std::nullopt},
      {"timed out", NetException::Socket(10060, "connect"), "dialog_message_no_internet\n(TimedOut)", std::nullopt},
      {"generic socket error", NetException::Socket(-1, "x"), "dialog_message_no_internet\n(SocketError)", std::nullopt},
      {"access denied", NetException::Socket(10013, "x"), "generic_message_unknown_error: AccessDenied",
       "Unexpected Socket error: AccessDenied"},
      {"connect failure", NetException::Web(2, "x"), "dialog_message_no_internet", std::nullopt},
      {"connection closed", NetException::Web(8, "x"), "dialog_message_no_internet", std::nullopt},
      {"name resolution is not among them", NetException::Web(1, "x"),
       "generic_message_unknown_error: NameResolutionFailure", "Unexpected HTTP error: NameResolutionFailure"},
      {"trust failure", NetException::Web(9, "x"), "generic_message_unknown_error: TrustFailure",
       "Unexpected HTTP error: TrustFailure"},
      {"other exception", NetException::Other("InsecureConnectionRefused", "only loopback"),
       "generic_message_unknown_error: only loopback", "unresolved exception type: InsecureConnectionRefused"},
      {"other without a type name", NetException::Other("", "odd"), "generic_message_unknown_error: odd",
       "unresolved exception type: (?\?\?)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Created inside the loop so that a warning from an earlier row can't be counted for this one.
    LogCapture log;
    EXPECT_EQ(NetExceptionResolver::Resolve(c.exception), c.text);
    // Two checks work together. Any warning is compared with the expected one, and fails against
    // an empty expectation; the flag then catches a row whose expected warning never came.
    bool warned = false;
    for (const auto& line : log.Lines())
      if (line.level == spdlog::level::warn) {
        EXPECT_EQ(c.warning, line.text);
        warned = true;
      }
    EXPECT_EQ(warned, c.warning.has_value());
  }
}

TEST(NetExceptionResolverTest, NoExceptionGivesNothing) {
  // No exception gives no text at all, which callers can tell apart from an empty string.
  EXPECT_EQ(NetExceptionResolver::Resolve(std::nullopt), std::nullopt);
}

TEST(NetExceptionResolverTest, NoConnectionTablesHoldExactlyTheListedValues) {
  const int socketCodes[] = {-1, 995, 10004, 10014, 10022, 10049, 10050, 10051, 10052, 10053,
                             10054, 10057, 10058, 10060, 10064, 10065, 10101, 11001, 11004};
  // Paired with socketCodes by index, so a code added above needs its name at the same place here:
  // index 17 ties 11001 to HostNotFound.
  const char* socketNames[] = {"SocketError",   "OperationAborted", "Interrupted",       "Fault",
                               "InvalidArgument", "AddressNotAvailable", "NetworkDown", "NetworkUnreachable",
                               "NetworkReset",  "ConnectionAborted", "ConnectionReset", "NotConnected",
                               "Shutdown",      "TimedOut",          "HostDown",        "HostUnreachable",
                               "Disconnecting", "HostNotFound",      "NoData"};
  for (std::size_t i = 0; i < std::size(socketCodes); ++i) {
    EXPECT_TRUE(NetExceptionResolver::IsNoConnectionSocketError(socketCodes[i])) << socketCodes[i];
    EXPECT_EQ(SocketErrorName(socketCodes[i]), socketNames[i]);
  }
  // Includes close neighbours of listed codes: 11002 and 11003 lie between 11001 and 11004, and
  // 10061 follows 10060. A range test in place of the exact list would fail here.
  for (int other : {0, 10013, 10061, 11002, 11003, 997})
    EXPECT_FALSE(NetExceptionResolver::IsNoConnectionSocketError(other)) << other;

  const std::pair<int, const char*> web[] = {{2, "ConnectFailure"},  {3, "ReceiveFailure"}, {4, "SendFailure"},
                                             {5, "PipelineFailure"}, {6, "RequestCanceled"}, {8, "ConnectionClosed"},
                                             {14, "Timeout"},        {16, "UnknownError"}};
  for (const auto& [status, name] : web) {
    EXPECT_TRUE(NetExceptionResolver::IsNoConnectionWebStatus(status)) << status;
    EXPECT_EQ(WebExceptionStatusName(status), name);
  }
  // With the eight statuses above, these cover 0 to 17 without a gap, and 20 besides.
  for (int other : {0, 1, 7, 9, 10, 11, 12, 13, 15, 17, 20})
    EXPECT_FALSE(NetExceptionResolver::IsNoConnectionWebStatus(other)) << other;
  // A status outside the known ones has no name, so code that prints it must handle the empty
  // case.
  EXPECT_EQ(WebExceptionStatusName(21), std::nullopt);
}

TEST(NetExceptionResolverTest, OperatingSystemErrorsMapOntoStandardNames) {
  // Written with the errno macros because their numbers differ between platforms. ENOENT shows the
  // fallback: an errno without a counterpart becomes the generic SocketError.
  const std::pair<int, const char*> table[] = {
      {ECONNREFUSED, "ConnectionRefused"}, {ECONNRESET, "ConnectionReset"}, {ETIMEDOUT, "TimedOut"},
      {ENETUNREACH, "NetworkUnreachable"}, {EHOSTUNREACH, "HostUnreachable"}, {ECANCELED, "OperationAborted"},
      {EPIPE, "Shutdown"}, {EADDRINUSE, "AddressAlreadyInUse"}, {ENOENT, "SocketError"},
  };
  for (const auto& [e, name] : table) EXPECT_EQ(SocketErrorName(NetException::FromErrno(e, "").code), name) << e;
}

TEST(NetExceptionResolverTest, TermsAreShownInTheCurrentLanguage) {
  engine::Localization localization;
  ASSERT_TRUE(localization.LoadTable(
      R"({"code":"en","name":"English","nativeName":"English","rightToLeft":false,
          "terms":{"dialog_message_no_internet":"No internet.","generic_message_unknown_error":"Unknown error"}})"));
  // The same codes as in the table above, now with real terms. The translated term replaces the
  // key, while the line break, the colon and the error name stay as they were.
  EXPECT_EQ(NetExceptionResolver::Resolve(NetException::Socket(11001, ""), &localization), "No internet.\n(HostNotFound)");
  EXPECT_EQ(NetExceptionResolver::Resolve(NetException::Socket(10061, ""), &localization), "Unknown error: ConnectionRefused");
}

}  // namespace
