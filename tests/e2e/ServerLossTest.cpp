// The server going away in the middle of a ranked game, by a crash and by a clean stop: both
// players see the connection-lost panel, leave the dead game from it (asked once, then left),
// reconnect by themselves once the server is back, get the interrupted game's entry cost
// back, and meet again in a new ranked game that they play on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/OnlineFixture.h"

namespace e2e {
namespace {

constexpr int kStart = 100;
constexpr int kRankedCost = 40;

// Each `dump` of a script marks a step the test waits for; the steps in script order.
const std::string kLoseTheServerMidGame = std::string(kToOnlineMenu) +
                                          "press RankedButton\n"
                                          "waitfor GameSidepanel 60\n"
                                          "playout 120 moves 4\n"
                                          "# 1: the first game is under way\n"
                                          "dump\n"
                                          "waitfor NetworkLostPanel 60\n"
                                          "wait 0.5\n"
                                          "# 2: the connection-lost panel\n"
                                          "dump\n"
                                          "press ExitButton\n"
                                          "waitfor ConfirmationLabel [text=\"Leave the game?\"] 10\n"
                                          "wait 0.5\n"
                                          "# 3: asked, still in the game\n"
                                          "dump\n"
                                          "press ExitButton\n"
                                          "waitfor PlayButton 30\n"
                                          "wait 0.5\n"
                                          "# 4: left for the menu\n"
                                          "dump\n"
                                          "# the info bar's icon tells when the connection is back\n"
                                          "waitfor Icon [sprite=network_ok] 120\n"
                                          "wait 0.5\n"
                                          "press PlayButton\n"
                                          "waitfor OnlineButton 20\n"
                                          "wait 0.5\n"
                                          "press OnlineButton\n"
                                          "waitfor RankedButton 20\n"
                                          "wait 0.5\n"
                                          "press RankedButton\n"
                                          "waitfor GameSidepanel 60\n"
                                          "playout 120 moves 4\n"
                                          "# 5: the new game is under way\n"
                                          "dump\n";

// The screens the script has dumped so far, in order (a dump starts with the first root).
std::vector<std::string> Screens(const ClientInstance& client) {
  const std::string out = client.Stdout();
  const std::string first = "ScriptRunner\n";
  std::vector<std::string> screens;
  for (std::size_t at = out.find(first); at != std::string::npos;) {
    std::size_t next = out.find("\n" + first, at + 1);
    screens.push_back(out.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at));
    at = next == std::string::npos ? next : next + 1;
  }
  return screens;
}

bool HasScreens(const ClientInstance& client, std::size_t count) { return Screens(client).size() >= count; }

// The match channels the client joined, in order.
std::vector<std::string> MatchesJoined(ClientInstance& client) {
  const std::string prefix = "join channel matches:";
  std::vector<std::string> ids;
  for (const std::string& line : client.log().Lines())
    if (std::size_t at = line.find(prefix); at != std::string::npos) ids.push_back(line.substr(at + prefix.size()));
  return ids;
}

std::optional<int> CoinsOf(const ClientInstance& client) {
  std::optional<StoredUser> user = UserOf(client);
  return user ? user->coins : std::nullopt;
}

bool Shows(const std::string& screen, const std::string& line) { return screen.find(line) != std::string::npos; }

struct Outage {
  const char* name;
  bool crash;
};

void PrintTo(const Outage& outage, std::ostream* os) { *os << outage.name; }

class ServerLossTest : public OnlineFixture, public ::testing::WithParamInterface<Outage> {
 protected:
  // A long turn time: the turn left open while the server is taken down never runs out first.
  nlohmann::json ServerSettings() const override {
    return {{"starting_coins", kStart},
            {"ranked_time_limit_seconds", 300},
            {"costs", {{"game", {{"ranked", {{"coins", kRankedCost}}}}}}}};
  }
};

TEST_P(ServerLossTest, BothPlayersLeaveTheDeadGameReconnectAndPlayANewOne) {
  ClientInstance& a = StartClient(kLoseTheServerMidGame);
  ClientInstance& b = StartClient(kLoseTheServerMidGame);
  ClientInstance* both[] = {&a, &b};

  ASSERT_TRUE(Eventually([&] { return HasScreens(a, 1) && HasScreens(b, 1); }, 240s)) << "the first game never got going";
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
  if (GetParam().crash)
    server().Kill();
  else
    server().Stop();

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

  // Both scripts end only after four moves of a new game against each other.
  std::optional<int> sa = a.Wait(300s), sb = b.Wait(300s);
  ASSERT_TRUE(sa && sb) << "a script did not end";
  EXPECT_EQ(*sa, 0) << a.Output();
  EXPECT_EQ(*sb, 0) << b.Output();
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

INSTANTIATE_TEST_SUITE_P(Outages, ServerLossTest, ::testing::Values(Outage{"Crash", true}, Outage{"CleanStop", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
