// vesk_leaderboard_cost: what a rated game's end costs the server in leaderboard work, with
// many accounts stored and many players online (their global channels joined).
//
//   vesk_leaderboard_cost [--accounts 100000] [--online 10000] [--runs 5] [--swing 300]
//
// Each run settles a rated game between two accounts (winner +swing, loser -swing) and times
// the settlement with its ranking update, then the pushes to the online players.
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
  int accounts = 100000, online = 10000, runs = 5, swing = 300;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string arg = argv[i];
    int         v   = std::atoi(argv[i + 1]);
    if (arg == "--accounts") accounts = v;
    else if (arg == "--online") online = v;
    else if (arg == "--runs") runs = v;
    else if (arg == "--swing") swing = v;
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
  Sql(s.dbPath, "UPDATE profiles SET rating = 1000 + abs(random()) % 1000, rated_games = 1");

  auto           t0 = Clock::now();
  server::Services services(s, std::make_shared<StillClock>(), nullptr);
  std::printf("server start with %d accounts: %.1f ms (the ranking loaded)\n", accounts, Ms(Clock::now() - t0));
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

  // The same updates on a ranking of its own: what the in-memory part of the settlement costs.
  server::Ranking ranking(s.leaderboardMinRatedGames);
  ranking.Load(services.store.RankedAccounts());
  std::vector<double> settle, total, rank;
  for (int r = 0; r < runs; ++r) {
    // A rated game between two accounts far apart: both move a long way in the ranking.
    server::AccountId a = ids[(r * 7919) % accounts], b = ids[(r * 104729 + 1) % accounts];
    std::string       game = "bench-" + std::to_string(r);
    services.accounts.StartGame(server::RunningGame{game, server::GameKind::Ranked, a, b, 0, 0});
    auto ga = *services.accounts.Rating(a), gb = *services.accounts.Rating(b);
    ga.rating += swing;
    gb.rating -= swing;
    std::vector<server::SeatSettlement> seats{{a, 0, ga, true, false}, {b, 0, gb, false, true}};
    frames = bytes = 0;
    auto t1 = Clock::now();
    services.accounts.SettleGame(game, seats, "bench");
    auto t2 = Clock::now();
    services.accounts.RefreshLeaderboard();
    auto t3 = Clock::now();
    auto la = *services.store.RankedAccount(a), lb = *services.store.RankedAccount(b);
    auto t4 = Clock::now();
    ranking.Rate({la, lb});
    rank.push_back(Ms(Clock::now() - t4));
    settle.push_back(Ms(t2 - t1));
    total.push_back(Ms(t3 - t2));
    std::printf("run %d: store and ranking %.2f ms, pushes %.2f ms: %zu frames, %.2f MB\n", r + 1, settle.back(),
                total.back(), frames, bytes / 1e6);
  }
  std::sort(total.begin(), total.end());
  std::sort(settle.begin(), settle.end());
  std::sort(rank.begin(), rank.end());
  std::printf("rated game end (rating swing %d): settle with ranking update median %.2f ms (ranking update alone %.2f ms),"
              " leaderboard pushes median %.2f ms at %d accounts, %d online\n",
              swing, settle[settle.size() / 2], rank[rank.size() / 2], total[total.size() / 2], accounts, online);
  sockets.clear();
  std::filesystem::remove_all(dir);
  return 0;
}
