// vesk_leaderboard_cost: what a rated game's end costs the server in leaderboard work, with
// many accounts stored and many players online (their global channels joined).
//
//   vesk_leaderboard_cost [--accounts 100000] [--online 10000] [--runs 5]
//
// Each run moves two accounts' ratings (as a settled game does) and times the refresh the
// game's end makes: the ranking snapshot and the push to every online player.
#include "server/PhoenixSocket.h"
#include "server/Services.h"
#include "server/Token.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

// Nothing here waits on time: tasks are dropped.
class StillClock final : public server::Scheduler {
 public:
  Id           After(server::Millis, std::function<void()>) override { return ++next_; }
  void         Cancel(Id) override {}
  std::int64_t NowMs() const override { return 0; }

 private:
  Id next_ = 0;
};

void Sql(const std::string& path, const std::string& statement) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  int accounts = 100000, online = 10000, runs = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string arg = argv[i];
    int         v   = std::atoi(argv[i + 1]);
    if (arg == "--accounts") accounts = v;
    else if (arg == "--online") online = v;
    else if (arg == "--runs") runs = v;
  }
  online = std::min(online, accounts);
  auto dir = std::filesystem::temp_directory_path() / ("vesk-lb-" + server::RandomHex(6));
  std::filesystem::create_directories(dir);
  server::ServerSettings s;
  s.dbPath = (dir / "server.db").string();

  std::vector<server::AccountId> ids;
  {
    server::Services build(s, std::make_shared<StillClock>(), nullptr);
    auto             t0 = Clock::now();
    for (int i = 0; i < accounts; ++i) ids.push_back(build.accounts.CreateGuest().id);
    std::printf("%d accounts made in %.1f s\n", accounts, Ms(Clock::now() - t0) / 1000);
  }
  Sql(s.dbPath, "UPDATE profiles SET rating = 1000 + abs(random()) % 1000");

  server::Services services(s, std::make_shared<StillClock>(), nullptr);
  services.accounts.RefreshLeaderboard();
  std::size_t frames = 0, bytes = 0;
  std::vector<std::unique_ptr<server::PhoenixSocket>> sockets;
  for (int i = 0; i < online; ++i) {
    auto socket = std::make_unique<server::PhoenixSocket>(services.registry, server::SocketIdentity{ids[i]},
                                                          server::SocketLimits{}, [&](std::string text) {
                                                            ++frames;
                                                            bytes += text.size();
                                                          });
    std::string topic = "global:" + services.accounts.Profile(ids[i])->uid.value();
    socket->HandleText(server::Json::array({"1", "1", topic, "phx_join", {{"version", 4}}}).dump());
    sockets.push_back(std::move(socket));
  }

  std::vector<double> snapshot, total;
  for (int r = 0; r < runs; ++r) {
    // A rated game between two accounts far apart: both move a long way in the ranking.
    std::string a = std::to_string(ids[(r * 7919) % accounts]), b = std::to_string(ids[(r * 104729 + 1) % accounts]);
    Sql(s.dbPath, "UPDATE profiles SET rating = rating + 300 WHERE account_id = " + a);
    Sql(s.dbPath, "UPDATE profiles SET rating = rating - 300 WHERE account_id = " + b);
    frames = bytes = 0;
    auto t0 = Clock::now();
    services.accounts.RefreshLeaderboard(/*ratingsChanged=*/true);
    total.push_back(Ms(Clock::now() - t0));
    std::printf("run %d: %.1f ms, %zu frames, %.1f MB pushed\n", r + 1, total.back(), frames, bytes / 1e6);
    // The snapshot alone, on the same change once more.
    Sql(s.dbPath, "UPDATE profiles SET rating = rating - 300 WHERE account_id = " + a);
    auto t1 = Clock::now();
    services.store.SnapshotLeaderboard();
    snapshot.push_back(Ms(Clock::now() - t1));
  }
  std::sort(total.begin(), total.end());
  std::sort(snapshot.begin(), snapshot.end());
  std::printf("rated game end, leaderboard work: median %.1f ms (ranking snapshot alone %.1f ms) at %d accounts, %d online\n",
              total[total.size() / 2], snapshot[snapshot.size() / 2], accounts, online);
  sockets.clear();
  std::filesystem::remove_all(dir);
  return 0;
}
