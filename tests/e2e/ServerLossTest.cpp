// The connection lost in the middle of a ranked game. The server going away, by a crash and
// by a clean stop: both players see the connection-lost panel, leave the dead game from it
// (asked once, then left), reconnect by themselves once the server is back, get the
// interrupted game's entry cost back, and meet again in a new ranked game that they play on.
// A spectator of the game sees the panel too and leaves from it. One player's connection
// dropping while the server stays: that player sees the panel and leaves, the other wins once
// the server stops waiting, and both play again.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/ClientRecords.h"
#include "tests/e2e/OnlineFixture.h"
#include "tests/e2e/Outages.h"
#include "tests/e2e/Screens.h"
#include "tests/e2e/Scripts.h"

namespace e2e {
namespace {

constexpr int kStart = 100;
constexpr int kRankedCost = 40;

// Leaves a game from the connection-lost panel: the first press asks, the second leaves for
// the main menu. `whileAsked`: script lines between the two.
std::string LeftFromLostPanel(const std::string& whileAsked = "") {
  return "press NetworkLostPanel/ExitButton\n"
         "waitfor ConfirmationLabel [text=\"Leave the game?\"] 10\n"
         "wait 0.5\n" +
         whileAsked +
         "press NetworkLostPanel/ExitButton\n"
         "waitfor PlayButton 30\n"
         "wait 0.5\n";
}

// Each `dump` of a script marks a step the test waits for; the steps in script order.
const std::string kLoseTheServerMidGame = kToRankedGame +
                                          "playout 120 moves 2\n"
                                          "# 1: the first game is under way\n"
                                          "dump\n"
                                          "# long enough for a spectator to come and watch\n"
                                          "waitfor NetworkLostPanel 180\n"
                                          "wait 0.5\n"
                                          "# 2: the connection-lost panel\n"
                                          "dump\n" +
                                          LeftFromLostPanel("# 3: asked, still in the game\n"
                                                            "dump\n") +
                                          "# 4: left for the menu\n"
                                          "dump\n"
                                          "# the info bar's icon tells when the connection is back\n"
                                          "waitfor Icon [sprite=network_ok] 120\n"
                                          "wait 0.5\n" +
                                          kMenuToOnline + RankedFromOnlineMenu() +
                                          "playout 120 moves 2\n"
                                          "# 5: the new game is under way\n"
                                          "dump\n";

bool Shows(const std::string& screen, const std::string& line) { return screen.find(line) != std::string::npos; }

class ServerLossTest : public OnlineFixture {
 protected:
  // A long turn time: the turn left open while the server is taken down never runs out first.
  nlohmann::json ServerSettings() const override {
    return {{"starting_coins", kStart},
            {"ranked_time_limit_seconds", 300},
            {"costs", {{"game", {{"ranked", {{"coins", kRankedCost}}}}}}}};
  }
};

class MidGameOutageTest : public ServerLossTest, public ::testing::WithParamInterface<Outage> {};

TEST_P(MidGameOutageTest, BothPlayersLeaveTheDeadGameReconnectAndPlayANewOne) {
  ClientInstance& a = StartClient(kLoseTheServerMidGame);
  ClientInstance& b = StartClient(kLoseTheServerMidGame);
  ClientInstance* both[] = {&a, &b};

  ASSERT_TRUE(Eventually([&] { return HasScreens(a, 1) && HasScreens(b, 1); }, 240s))
      << "the first game never got going";
  for (ClientInstance* c : both) {
    const std::string screen = Screens(*c)[0];
    EXPECT_TRUE(Shows(screen, "GameSidepanel")) << screen;
    EXPECT_FALSE(Shows(screen, "NetworkLostPanel")) << screen;
    EXPECT_EQ(ResultOf(screen), "") << "the game ended early";
  }
  std::vector<std::string> firstA = MatchesJoined(a), firstB = MatchesJoined(b);
  ASSERT_EQ(firstA.size(), 1u);
  ASSERT_EQ(firstB, firstA) << "the two are not in the same game";
  for (ClientInstance* c : both)
    EXPECT_TRUE(Eventually([&] { return CoinsOf(*c) == kStart - kRankedCost; }, 10s)) << "entry cost not taken";

  std::size_t markA = a.log().Count(), markB = b.log().Count();
  Cause(GetParam(), server());

  // Both see the panel (and the game does not just carry on or end), both leave from it.
  ASSERT_TRUE(Eventually([&] { return HasScreens(a, 4) && HasScreens(b, 4); }, 60s)) << "no connection-lost panel";
  for (ClientInstance* c : both) {
    std::vector<std::string> screens = Screens(*c);
    EXPECT_TRUE(Shows(screens[1], "NetworkLostPanel")) << screens[1];
    EXPECT_TRUE(Shows(screens[1], "Message [text=\"The connection to the server was lost.\"]")) << screens[1];
    EXPECT_FALSE(Shows(screens[1], "ConfirmationLabel")) << "asked before the first press\n" << screens[1];
    EXPECT_EQ(ResultOf(screens[1]), "") << screens[1];
    // The first press asks and stays; the second leaves for the menu, still offline.
    EXPECT_TRUE(Shows(screens[2], "NetworkLostPanel")) << screens[2];
    EXPECT_TRUE(Shows(screens[2], "ConfirmationLabel [text=\"Leave the game?\"]")) << screens[2];
    EXPECT_TRUE(Shows(screens[3], "MainMenu")) << screens[3];
    EXPECT_FALSE(Shows(screens[3], "GameSidepanel")) << screens[3];
    EXPECT_FALSE(Shows(screens[3], "Icon [sprite=network_ok]")) << "shown as connected while the server is down\n"
                                                                  << screens[3];
  }
  ASSERT_TRUE(a.log().WaitFor("to NetworkState.RetryCooldown", 10s, markA)) << "the lost socket was not noticed";
  ASSERT_TRUE(b.log().WaitFor("to NetworkState.RetryCooldown", 10s, markB)) << "the lost socket was not noticed";

  std::size_t backA = a.log().Count(), backB = b.log().Count();
  server().Restart();
  ASSERT_TRUE(a.log().WaitFor("JoiningChannel to NetworkState.Online", 30s, backA)) << "a did not reconnect";
  ASSERT_TRUE(b.log().WaitFor("JoiningChannel to NetworkState.Online", 30s, backB)) << "b did not reconnect";
  for (ClientInstance* c : both) {
    std::vector<std::string> path = Transitions(c->log(), c == &a ? markA : markB);
    EXPECT_EQ(std::count(path.begin(), path.end(), "ConnectingSocket>VerifyToken"), 0) << "the token was refused";
  }

  // Both scripts end only after two moves each in a new game against each other.
  ASSERT_NO_FATAL_FAILURE(ScriptsEnd({&a, &b}, 300s));
  std::vector<std::string> matchesA = MatchesJoined(a), matchesB = MatchesJoined(b);
  ASSERT_EQ(matchesA.size(), 2u);
  EXPECT_NE(matchesA[1], matchesA[0]) << "the dead game was joined again";
  EXPECT_EQ(matchesB, matchesA) << "the two did not meet again";
  for (ClientInstance* c : both) {
    std::vector<std::string> screens = Screens(*c);
    ASSERT_EQ(screens.size(), 5u);
    EXPECT_TRUE(Shows(screens[4], "GameSidepanel")) << screens[4];
    EXPECT_FALSE(Shows(screens[4], "NetworkLostPanel")) << screens[4];
    // The interrupted game's cost came back: only the new game's is taken.
    EXPECT_EQ(CoinsOf(*c), kStart - kRankedCost);
  }
}

// Watching the live game of `gameId` from the online menu.
std::string WatchScript(const std::string& gameId) {
  return ChosenFromList("LiveGamesButton", "Game_" + gameId, 30) +
         "waitfor JoinGameButton 10\n"
         "wait 0.5\n"
         "press JoinGameButton\n"
         "waitfor GameSidepanel 60\n"
         "wait 1\n"
         "# 1: watching\n"
         "dump\n"
         "waitfor NetworkLostPanel 60\n"
         "wait 0.5\n"
         "# 2: the connection-lost panel\n"
         "dump\n" +
         LeftFromLostPanel() +
         "# 3: left for the menu\n"
         "dump\n";
}

TEST_F(ServerLossTest, ASpectatorSeesTheLossTooAndLeavesFromThePanel) {
  ClientInstance& a = StartClient(kLoseTheServerMidGame);
  ClientInstance& b = StartClient(kLoseTheServerMidGame);
  ASSERT_TRUE(Eventually([&] { return HasScreens(a, 1) && HasScreens(b, 1); }, 240s))
      << "the first game never got going";
  std::vector<std::string> game = MatchesJoined(a);
  ASSERT_EQ(game.size(), 1u);
  ClientInstance& watcher = StartClient(WatchScript(game[0]));
  ASSERT_TRUE(Eventually([&] { return HasScreens(watcher, 1); }, 120s)) << "never watching";
  const std::string watching = Screens(watcher)[0];
  ASSERT_TRUE(Shows(watching, "GameSidepanel")) << watching;
  EXPECT_FALSE(Shows(watching, "OfferDrawButton")) << "a player's buttons for a spectator\n" << watching;
  EXPECT_FALSE(Shows(watching, "NetworkLostPanel")) << watching;

  server().Kill();
  ASSERT_TRUE(Eventually([&] { return HasScreens(watcher, 3) && HasScreens(a, 2) && HasScreens(b, 2); }, 60s))
      << "no connection-lost panel";
  std::vector<std::string> screens = Screens(watcher);
  EXPECT_TRUE(Shows(screens[1], "NetworkLostPanel")) << screens[1];
  EXPECT_EQ(ResultOf(screens[1]), "") << "a lost connection is no result\n" << screens[1];
  EXPECT_TRUE(Shows(screens[2], "MainMenu")) << screens[2];
  for (ClientInstance* c : {&a, &b}) EXPECT_TRUE(Shows(Screens(*c)[1], "NetworkLostPanel")) << Screens(*c)[1];
  std::optional<int> status = watcher.Wait(30s);
  ASSERT_TRUE(status) << "the watcher's script did not end";
  EXPECT_EQ(*status, 0) << watcher.Output();
}

INSTANTIATE_TEST_SUITE_P(Outages, MidGameOutageTest, kOutages, OutageName);

// A TCP relay on 127.0.0.1 in front of the server: the network between one client and the
// server. Down() cuts every connection through it and refuses new ones until Up().
class Relay {
 public:
  explicit Relay(std::uint16_t target) : target_(target) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
        ::listen(listen_, 16) != 0 || ::getsockname(listen_, reinterpret_cast<sockaddr*>(&at), &size) != 0)
      throw std::runtime_error("relay: no listening socket");
    port_ = ntohs(at.sin_port);
    accepting_ = std::thread([this] { Accept(); });
  }

  ~Relay() {
    stop_ = true;
    Down();
    accepting_.join();
    for (std::thread& t : pipes_) t.join();
    ::close(listen_);
  }

  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;

  std::string hostPort() const { return "127.0.0.1:" + std::to_string(port_); }

  void Down() {
    down_ = true;
    std::lock_guard<std::mutex> hold(lock_);
    for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
  }
  void Up() { down_ = false; }

 private:
  static int Connect(std::uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at.sin_port = htons(port);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
  }

  void Accept() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      int client = ::accept(listen_, nullptr, nullptr);
      if (client < 0) continue;
      int server = down_ ? -1 : Connect(target_);
      if (server < 0) {
        ::close(client);
        continue;
      }
      std::lock_guard<std::mutex> hold(lock_);
      open_.insert(client);
      open_.insert(server);
      pipes_.emplace_back([this, client, server] { Pipe(client, server); });
    }
  }

  // Copies both ways until either side ends or the relay cuts them.
  void Pipe(int a, int b) {
    char buffer[16384];
    for (bool open = true; open && !stop_;) {
      pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
      if (::poll(p, 2, 100) <= 0) continue;
      for (int i = 0; i < 2 && open; ++i) {
        if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        ssize_t n = ::read(p[i].fd, buffer, sizeof buffer);
        open = n > 0 && ::send(p[1 - i].fd, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL) == n;
      }
    }
    std::lock_guard<std::mutex> hold(lock_);
    for (int fd : {a, b}) {
      ::shutdown(fd, SHUT_RDWR);
      ::close(fd);
      open_.erase(fd);
    }
  }

  std::uint16_t target_;
  std::uint16_t port_ = 0;
  int listen_ = -1;
  std::atomic<bool> stop_{false}, down_{false};
  std::mutex lock_;
  std::set<int> open_;
  std::vector<std::thread> pipes_;
  std::thread accepting_;
};

constexpr int kGraceSeconds = 10;

// The player whose connection drops: as above, but the server stays up.
const std::string kDropMidGame = kLoseTheServerMidGame;

// The opponent: wins when the server stops waiting, leaves from the rematch panel, plays again.
const std::string kWinByTheDrop = kToRankedGame +
                                  "playout 120 moves 2\n"
                                  "# 1: the first game is under way\n"
                                  "dump\n"
                                  "waitfor ResultLabel [text=\"Victory\"] 60\n"
                                  "wait 0.5\n"
                                  "# 2: won, since the other player is gone\n"
                                  "dump\n"
                                  "waitfor RematchPanel 10\n"
                                  "wait 0.5\n"
                                  "press Panel_Rematch/RematchPanel/ExitButton\n"
                                  "waitfor PlayButton 30\n"
                                  "wait 0.5\n" +
                                  kMenuToOnline + RankedFromOnlineMenu(120) +
                                  "playout 120 moves 2\n"
                                  "# 3: the new game is under way\n"
                                  "dump\n";

class ConnectionDropTest : public ServerLossTest {
 protected:
  nlohmann::json ServerSettings() const override {
    nlohmann::json settings = ServerLossTest::ServerSettings();
    settings["disconnect_grace_seconds"] = kGraceSeconds;
    return settings;
  }

  // A client whose socket goes through `relay` (its HTTP requests go straight to the server).
  ClientInstance& StartBehind(const Relay& relay, const std::string& script) {
    std::filesystem::path dir = dir_.path() / ("client-" + std::to_string(clients_.size() + 1));
    std::filesystem::create_directories(dir);
    clients_.push_back(
        std::make_unique<ClientInstance>(dir, *server_, script, std::filesystem::path(),
                                         std::vector<std::string>{"--set", "ws_host=" + relay.hostPort()}));
    return *clients_.back();
  }
};

TEST_F(ConnectionDropTest, TheDroppedPlayerLeavesTheOtherWinsAndBothPlayAgain) {
  Relay relay(server().port());
  ClientInstance& dropped = StartBehind(relay, kDropMidGame);
  ClientInstance& other = StartClient(kWinByTheDrop);

  ASSERT_TRUE(Eventually([&] { return HasScreens(dropped, 1) && HasScreens(other, 1); }, 240s))
      << "the first game never got going";
  std::vector<std::string> first = MatchesJoined(dropped);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(MatchesJoined(other), first) << "the two are not in the same game";
  std::size_t mark = dropped.log().Count();
  relay.Down();

  ASSERT_TRUE(Eventually([&] { return HasScreens(dropped, 4); }, 60s)) << "no connection-lost panel";
  std::vector<std::string> screens = Screens(dropped);
  EXPECT_TRUE(Shows(screens[1], "NetworkLostPanel")) << screens[1];
  EXPECT_TRUE(Shows(screens[3], "MainMenu")) << screens[3];
  EXPECT_FALSE(Shows(screens[3], "Icon [sprite=network_ok]")) << screens[3];
  ASSERT_TRUE(dropped.log().WaitFor("to NetworkState.RetryCooldown", 10s, mark)) << "the lost socket was not noticed";

  // The server waits for the dropped player, then gives the game to the one who stayed.
  ASSERT_TRUE(Eventually([&] { return HasScreens(other, 2); }, 60s)) << "the game did not end for the other player";
  EXPECT_EQ(ResultOf(Screens(other)[1]), "Victory") << Screens(other)[1];
  EXPECT_FALSE(Shows(Screens(other)[1], "NetworkLostPanel")) << "the other player's connection never dropped";
  EXPECT_TRUE(Eventually([&] { return CoinsOf(other) == kStart + kRankedCost; }, 10s))
      << "the winner is not paid: " << CoinsOf(other).value_or(-1);

  std::size_t back = dropped.log().Count();
  relay.Up();
  ASSERT_TRUE(dropped.log().WaitFor("JoiningChannel to NetworkState.Online", 30s, back)) << "did not reconnect";

  ASSERT_NO_FATAL_FAILURE(ScriptsEnd({&dropped, &other}, 300s));
  std::vector<std::string> matches = MatchesJoined(dropped);
  ASSERT_EQ(matches.size(), 2u) << "the game left behind was joined again";
  EXPECT_NE(matches[1], matches[0]);
  EXPECT_EQ(MatchesJoined(other), matches) << "the two did not meet again";
  EXPECT_TRUE(Shows(Screens(dropped).back(), "GameSidepanel"));
  EXPECT_TRUE(Shows(Screens(other).back(), "GameSidepanel"));
  // The dropped game counted as lost: its cost is gone, and the new game's is taken too.
  EXPECT_EQ(CoinsOf(dropped), kStart - 2 * kRankedCost);
  EXPECT_EQ(CoinsOf(other), kStart + kRankedCost - kRankedCost);
}

}  // namespace
}  // namespace e2e
