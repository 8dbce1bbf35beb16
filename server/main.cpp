// vesk-server: guest accounts, the registration portal, and the Phoenix socket with the
// lobbies, matches and spectating, on one port.
#include "server/Log.h"
#include "server/Server.h"
#include "server/Services.h"
#include "server/SqliteStore.h"
#include "server/Token.h"

#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

namespace net = boost::asio;
using namespace server;

namespace {

void Usage() {
  std::cerr << "usage: vesk-server [--listen ADDR] [--port N] [--db PATH] [--init] [--tls-cert FILE --tls-key FILE]"
               " [--settings FILE]\n"
               "       vesk-server --revoke-tokens-of USERNAME [--db PATH]\n"
               "  --init  create the database when its file is missing or empty\n"
               "settings file (JSON object; every member optional, default in brackets):\n"
            << SettingsHelp();
}

// One-shot administration instead of serving.
struct AdminCommand {
  std::optional<std::string> revokeTokensOf;
};

// Command-line values wait in locals until the settings file is loaded, so --settings may stand
// anywhere among the options. An empty text value counts as not given and leaves the setting as it
// was. On false, main prints the usage and exits with 2.
bool ParseArgs(int argc, char** argv, ServerSettings& settings, AdminCommand& admin) {
  std::string settingsFile;
  std::string listen, db, cert, key;
  std::optional<std::uint16_t> port;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return false;
    if (arg == "--init") {
      settings.initDb = true;
      continue;
    }
    if (i + 1 >= argc) {
      std::cerr << "vesk-server: " << arg << " needs a value\n";
      return false;
    }
    std::string_view value = argv[++i];
    if (arg == "--listen") {
      listen = value;
    } else if (arg == "--port") {
      unsigned n   = 0;
      auto     end = value.data() + value.size();
      auto [p, ec] = std::from_chars(value.data(), end, n);
      // `p != end` refuses trailing text such as "80x". The range is checked before narrowing to
      // 16 bits, where 65616 would turn into 80.
      if (ec != std::errc() || p != end || n > 65535) {
        std::cerr << "vesk-server: bad port " << value << "\n";
        return false;
      }
      port = static_cast<std::uint16_t>(n);
    } else if (arg == "--db") {
      db = value;
    } else if (arg == "--tls-cert") {
      cert = value;
    } else if (arg == "--tls-key") {
      key = value;
    } else if (arg == "--settings") {
      settingsFile = value;
    } else if (arg == "--revoke-tokens-of") {
      admin.revokeTokensOf = std::string(value);
    } else {
      std::cerr << "vesk-server: unknown option " << arg << "\n";
      return false;
    }
  }
  if (!settingsFile.empty()) LoadSettingsFile(settingsFile, settings);
  // The command line wins over the file.
  if (!listen.empty()) settings.listen = listen;
  if (port) settings.port = *port;
  if (!db.empty()) settings.dbPath = db;
  if (!cert.empty()) settings.tlsCert = cert;
  if (!key.empty()) settings.tlsKey = key;
  // Checked after merging, so one path may come from the file and the other from the command line.
  if (settings.tlsCert.empty() != settings.tlsKey.empty()) {
    std::cerr << "vesk-server: --tls-cert and --tls-key go together\n";
    return false;
  }
  return true;
}

// Every connection is a descriptor: take all the hard limit allows.
void RaiseFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// Arms the timer for one refresh, whose handler calls this function again, so each wait starts
// only when the refresh before it has ended. `timer` and `services` are held by reference and must
// outlive the wait.
void RefreshLeaderboard(net::steady_timer& timer, Services& services) {
  // At least one second: a setting of 0 or less would make the loop refresh without pause.
  timer.expires_after(std::chrono::seconds(std::max(1, services.settings.leaderboardRefreshS)));
  timer.async_wait([&timer, &services](boost::system::error_code ec) {
    if (ec) return;
    // Caught inside the handler so that a failed refresh is still followed by the next one; an
    // exception that left it would skip the re-arming below.
    try {
      services.accounts.RefreshLeaderboard();
    } catch (const std::exception& e) {
      Log(LogLevel::Error, std::string("leaderboard refresh failed: ") + e.what());
    }
    RefreshLeaderboard(timer, services);
  });
}

// Signed-in clients of the account keep their sockets; their next connection is refused
// and verification gives them a new guest.
int RevokeTokens(const ServerSettings& settings, const std::string& username) {
  try {
    SqliteStore store(settings.dbPath);
    std::optional<int> removed = store.RevokeTokensOf(username);
    // No value means an unknown name; an account that has no tokens yields 0 and counts as
    // success.
    if (!removed) {
      std::cerr << "vesk-server: no account is named " << username << "\n";
      return 1;
    }
    std::cout << "revoked " << *removed << " token(s) of " << username << std::endl;
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "vesk-server: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  ServerSettings settings;
  AdminCommand   admin;
  try {
    if (!ParseArgs(argc, argv, settings, admin)) {
      Usage();
      return 2;
    }
    EnsureSodium();
  } catch (const std::exception& e) {
    std::cerr << "vesk-server: " << e.what() << "\n";
    return 2;
  }
  if (admin.revokeTokensOf) return RevokeTokens(settings, *admin.revokeTokensOf);

  try {
    RaiseFileLimit();
    net::io_context  ioc(1);
    // The bot's searches and password hashing on pools of their own: a flood of
    // registrations never makes the bot lose on time.
    unsigned         cores = std::max(2u, std::thread::hardware_concurrency());
    // With 8 cores the search gets 4 threads and hashing 2. hardware_concurrency() may return 0;
    // then `cores` is 2 and each pool gets 1.
    net::thread_pool search(std::max(1u, cores / 2));
    net::thread_pool hashing(std::max(1u, cores / 4));
    // Builds a function that runs `work` on a pool thread and then posts `then` back to ioc, which
    // the main thread runs. So `then` may touch state that belongs to the loop, and `work` may
    // not. Only `then` is guarded, so `work` must handle its own exceptions.
    auto             on = [&ioc](net::thread_pool& pool) {
      return [&ioc, &pool](std::function<void()> work, std::function<void()> then) {
        net::post(pool, [&ioc, work = std::move(work), then = std::move(then)]() mutable {
          work();
          net::post(ioc, [then = std::move(then)] {
            try {
              then();
            } catch (const std::exception& e) {
              Log(LogLevel::Error, std::string("request failed: ") + e.what());
            }
          });
        });
      };
    };
    auto services = std::make_shared<Services>(settings, std::shared_ptr<Scheduler>(MakeAsioScheduler(ioc)), on(search),
                                               nullptr, on(hashing));
    // The timer's first refresh comes a full interval later, so one is done now, before the server
    // starts.
    services->accounts.RefreshLeaderboard();

    Server        server(ioc, services);
    std::uint16_t port = server.Start();
    std::cout << "listening on " << services->settings.listen << ":" << port << std::endl;

    net::steady_timer leaderboard(ioc);
    RefreshLeaderboard(leaderboard, *services);

    // Declared here and not in the signal handler: a timer destroyed at the end of that handler
    // would cancel its wait, and the wait's own handler stops the loop whatever the error code, so
    // the closing handshakes would get no time.
    net::steady_timer stopGuard(ioc);
    net::signal_set   signals(ioc, SIGINT, SIGTERM);
    signals.async_wait([&](boost::system::error_code ec, int) {
      if (ec) return;
      Log(LogLevel::Info, "stopping");
      server.Stop();
      leaderboard.cancel();
      // Closing handshakes get a moment; then whatever is left is cut.
      stopGuard.expires_after(std::chrono::seconds(2));
      stopGuard.async_wait([&ioc](boost::system::error_code) { ioc.stop(); });
    });
    // By default, a write to a connection the peer has closed can end the process with this
    // signal; when it is ignored, the write fails with an error instead.
    std::signal(SIGPIPE, SIG_IGN);

    // A handler that throws past its own checks is logged; the games go on.
    for (;;) {
      // run() returns normally once the loop is stopped or has no work left. After an exception it
      // can simply be called again, and the handlers still queued are kept.
      try {
        ioc.run();
        break;
      } catch (const std::exception& e) {
        Log(LogLevel::Error, std::string("handler failed: ") + e.what());
      }
    }
    // Waits for work still in the pools while the objects declared above are alive. A `then`
    // posted from here on is not run, since the loop has ended.
    search.join();
    hashing.join();
    Log(LogLevel::Info, "stopped");
  } catch (const std::exception& e) {
    std::cerr << "vesk-server: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
