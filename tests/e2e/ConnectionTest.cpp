// The connected client against the real server: guest token, global channel, profile and
// coins; reconnection after the server goes away; verification of a revoked token.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/e2e/OnlineFixture.h"
#include "tests/e2e/Outages.h"

namespace e2e {
namespace {

// `wanted` appears in `all` in this order (other entries may come between).
bool InOrder(const std::vector<std::string>& all, const std::vector<std::string>& wanted) {
  auto at = all.begin();
  for (const std::string& w : wanted) {
    at = std::find(at, all.end(), w);
    if (at == all.end()) return false;
    ++at;
  }
  return true;
}

std::string Joined(const std::vector<std::string>& items) {
  std::string s;
  for (const std::string& i : items) s += i + " ";
  return s;
}

class ConnectionTest : public OnlineFixture {
 protected:
  nlohmann::json ServerSettings() const override { return {{"starting_coins", 345}}; }
};

TEST_F(ConnectionTest, FreshClientBecomesAGuestJoinsItsGlobalChannelAndGetsItsProfile) {
  ClientInstance& client = StartClient(kIdle);
  ASSERT_TRUE(client.log().WaitFor("to NetworkState.Online", kConnectTimeout)) << "never online";

  // No token at first: a guest registration, then the socket with the new token; no profile
  // id yet either, so the first join is refused with the right id and the rejoin uses it.
  std::vector<std::string> path = Transitions(client.log());
  EXPECT_TRUE(InOrder(path, {"UpgradeGhost>Offline", "Offline>ConnectingSocket", "ConnectingSocket>JoiningChannel",
                             "JoiningChannel>ChannelCooldown", "ChannelCooldown>JoiningChannel",
                             "JoiningChannel>Online"}))
      << Joined(path);
  EXPECT_EQ(std::count(path.begin(), path.end(), "ConnectingSocket>VerifyToken"), 0) << Joined(path);

  std::optional<StoredUser> user = ProfileArrives(client);
  ASSERT_TRUE(user) << "no stored profile";
  EXPECT_EQ(user->coins, 345);
  EXPECT_EQ(user->token.size(), 64u) << "a 256-bit token in hex";
  // The channel joined is the player's own, named after the profile the server sent.
  EXPECT_TRUE(client.log().Find("global:" + user->profileUid + " phx_join")) << "no join of global:" << user->profileUid;
  // The token never reaches a log line, not even in part.
  EXPECT_FALSE(client.log().Find(user->token.substr(0, 8)));
  client.Stop();
}

TEST_F(ConnectionTest, TwoClientsAtOnceAreTwoGuestsOnTheirOwnChannels) {
  ClientInstance& first = StartClient(kIdle);
  ClientInstance& second = StartClient(kIdle);
  ASSERT_TRUE(first.log().WaitFor("to NetworkState.Online", kConnectTimeout));
  ASSERT_TRUE(second.log().WaitFor("to NetworkState.Online", kConnectTimeout));
  std::optional<StoredUser> a = ProfileArrives(first), b = ProfileArrives(second);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->token, b->token);
  EXPECT_NE(a->username, b->username);
  EXPECT_NE(a->profileUid, b->profileUid);
  EXPECT_FALSE(first.log().Find("global:" + b->profileUid)) << "a client joined the other's channel";
  EXPECT_FALSE(second.log().Find("global:" + a->profileUid)) << "a client joined the other's channel";
  first.Stop();
  second.Stop();
}

// The server going away under an online client, by a crash and by a clean stop: the state
// machine retries on its own and is online again on the same token once the server is back.
class ServerOutageTest : public ConnectionTest, public ::testing::WithParamInterface<Outage> {};

TEST_P(ServerOutageTest, ClientReconnectsByItselfWithTheSameToken) {
  ClientInstance& client = StartClient(kIdle);
  ASSERT_TRUE(client.log().WaitFor("to NetworkState.Online", kConnectTimeout));
  std::optional<StoredUser> before = ProfileArrives(client);
  ASSERT_TRUE(before);

  std::size_t mark = client.log().Count();
  Cause(GetParam(), server());
  // Down long enough for at least two failed attempts: the retries go on by themselves.
  std::optional<std::size_t> firstRetry = client.log().WaitFor("to NetworkState.RetryCooldown", 10s, mark);
  ASSERT_TRUE(firstRetry) << "the lost socket was not noticed";
  ASSERT_TRUE(client.log().WaitFor("RetryCooldown to NetworkState.ConnectingSocket", 10s, *firstRetry + 1));
  ASSERT_TRUE(client.log().WaitFor("to NetworkState.RetryCooldown", 10s, *firstRetry + 2)) << "no second attempt";

  std::size_t restarted = client.log().Count();
  server().Restart();
  ASSERT_TRUE(client.log().WaitFor("JoiningChannel to NetworkState.Online", 20s, restarted)) << "not online again";

  std::vector<std::string> path = Transitions(client.log(), mark);
  EXPECT_EQ(std::count(path.begin(), path.end(), "ConnectingSocket>VerifyToken"), 0) << Joined(path);
  std::optional<StoredUser> after = UserOf(client);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->token, before->token);
  EXPECT_EQ(after->profileUid, before->profileUid);
  EXPECT_EQ(after->coins, 345);
  client.Stop();
}

INSTANTIATE_TEST_SUITE_P(Outages, ServerOutageTest, kOutages, OutageName);

TEST_F(ConnectionTest, RevokedTokenIsVerifiedAndTheClientReconnectsAsANewGuest) {
  ClientInstance& client = StartClient(kIdle);
  ASSERT_TRUE(client.log().WaitFor("to NetworkState.Online", kConnectTimeout));
  std::optional<StoredUser> before = ProfileArrives(client);
  ASSERT_TRUE(before);

  std::size_t mark = client.log().Count();
  server().Stop();
  std::string output;
  ASSERT_EQ(server().RevokeTokensOf(before->username, &output), 0) << output;
  server().Restart();

  // The refused socket (403) leads to verification, which hands out a new guest's token.
  ASSERT_TRUE(client.log().WaitFor("to NetworkState.VerifyToken", 20s, mark)) << "no verification";
  ASSERT_TRUE(client.log().WaitFor("JoiningChannel to NetworkState.Online", 20s, mark)) << "not online again";
  std::vector<std::string> path = Transitions(client.log(), mark);
  EXPECT_TRUE(InOrder(path, {"ConnectingSocket>VerifyToken", "VerifyToken>Offline", "Offline>ConnectingSocket",
                             "ConnectingSocket>JoiningChannel", "JoiningChannel>Online"}))
      << Joined(path);

  std::optional<StoredUser> after;
  ASSERT_TRUE(Eventually(
      [&] {
        after = ProfileArrives(client, 1s);
        return after && after->token != before->token && after->profileUid != before->profileUid;
      },
      10s))
      << "the stored user did not change";
  EXPECT_NE(after->username, before->username);
  EXPECT_EQ(after->coins, 345) << "a new guest starts with the starting coins";

  // Neither token shows in any log line, the verification line included.
  std::optional<std::size_t> verification = client.log().Find("Token verification was required", mark);
  ASSERT_TRUE(verification);
  std::string line = client.log().Lines()[*verification];
  EXPECT_EQ(line.find(before->token.substr(0, 4), line.find("required")), std::string::npos) << line;
  EXPECT_FALSE(client.log().Find(before->token.substr(0, 8)));
  EXPECT_FALSE(client.log().Find(after->token.substr(0, 8)));
  client.Stop();
}

}  // namespace
}  // namespace e2e
