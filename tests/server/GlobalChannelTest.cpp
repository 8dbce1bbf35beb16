/*
 * Drives the server's global channel the way a client does: a guest connects, joins the topic made
 * from its profile uid, sends events and reads the frames that come back. Results are checked
 * twice where it matters, in the frames and in the account store behind services. Time is the
 * fixture's now, moved by hand from kT0, so rewards and offline credit depend on no real clock.
 * Most tests must call Join() first; those about refused joins send their own.
 */
#include "ServicesFixture.h"

#include "net/records/Room.h"

using namespace servertest;
using server::Json;

namespace {

class GlobalChannelTest : public ServicesFixture {
 protected:
  // The guest comes first, because both the connection and the topic are made from its account id.
  void SetUp() override {
    guest  = Guest();
    client = Connect(guest.id);
    topic  = "global:" + ProfileUid(guest.id);
  }
  // Version 4 is the lowest one accepted, so the default payload always joins on the guest's own
  // topic.
  std::vector<Json> Join(Json payload = {{"version", 4}}) { return client->Send("1", topic, "phx_join", payload); }
  // Element 4 of a frame is its payload. Without a reply among the frames the result is a null
  // Json.
  Json              Reply(const std::vector<Json>& frames) {
    const Json* r = Client::Find(frames, "phx_reply");
    return r ? (*r)[4] : Json();
  }
  // Null means that the event was not pushed, which the daily reward test relies on.
  Json Push(const std::vector<Json>& frames, const std::string& event) {
    const Json* p = Client::Find(frames, event);
    return p ? (*p)[4] : Json();
  }

  server::IssuedToken     guest;
  std::unique_ptr<Client> client;
  std::string             topic;
};

}  // namespace

TEST_F(GlobalChannelTest, JoinPushesAccountProfileConfigurationCostsAndLeaderboard) {
  auto out = Join();
  // The reply and five pushes, counted before the fixed indexes below are used. The order matters
  // too: the reply leads, then the events as listed.
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[0][3], "phx_reply");
  EXPECT_EQ(out[0][4]["status"], "ok");
  std::vector<std::string> events;
  for (std::size_t i = 1; i < out.size(); ++i) events.push_back(out[i][3]);
  EXPECT_EQ(events, (std::vector<std::string>{"on_account_data", "on_profile_data", "on_configuration",
                                              "on_costs_data", "on_leaderboard"}));
  auto account = QXNetwork::FromJson<QXNetwork::AccountResponse>(out[1][4]).account;
  EXPECT_TRUE(account.guest);
  auto profile = QXNetwork::FromJson<QXNetwork::ProfileResponse>(out[2][4]).profile;
  EXPECT_EQ(profile.uid, ProfileUid(guest.id));
  EXPECT_EQ(profile.coins, services->settings.startingCoins);
  // A new account can pay for at least three ranked games.
  EXPECT_GE(profile.coins, 3 * services->settings.costs.game.ranked.coins);
  EXPECT_EQ(QXNetwork::FromJson<QXNetwork::Configuration>(out[3][4]), services->settings.configuration);
  EXPECT_EQ(QXNetwork::FromJson<QXNetwork::CostsData>(out[4][4]), services->settings.costs);
  // The player's own entry is there from the start, before any rated game.
  EXPECT_EQ(out[5][4]["user"]["global"]["username"], account.username.value());
}

TEST_F(GlobalChannelTest, OldOrMissingVersionIsRefusedWith101) {
  // The version must be a number of at least 4: the string "4" is not converted and 3.9 is not
  // rounded up.
  for (Json payload : {Json{{"version", 3}}, Json::object(), Json{{"version", "4"}}, Json{{"version", 3.9}}}) {
    auto reply = Reply(Join(payload));
    EXPECT_EQ(reply["status"], "error") << payload;
    EXPECT_EQ(reply["response"]["code"], 101) << payload;
  }
  EXPECT_FALSE(client->socket->IsJoined(topic));
  // A newer version is fine, and the refusals before it do not stop the same socket from joining
  // later.
  EXPECT_EQ(Reply(Join({{"version", 5}}))["status"], "ok");
}

TEST_F(GlobalChannelTest, WrongTopicGets103WithTheProfileUid) {
  // An unknown name, an empty one and the real uid of another guest. The answer carries the
  // caller's own uid in each case, not the one asked for.
  for (std::string wrong : {std::string("global:unknown"), std::string("global:"), "global:" + ProfileUid(Guest().id)}) {
    auto out   = client->Send("1", wrong, "phx_join", {{"version", 4}});
    auto reply = Reply(out);
    ASSERT_EQ(out.size(), 1u) << wrong;  // nothing pushed on a refused join
    EXPECT_EQ(reply["response"]["code"], 103) << wrong;
    EXPECT_EQ(reply["response"]["info"]["profile_uid"], ProfileUid(guest.id)) << wrong;
  }
}

TEST_F(GlobalChannelTest, MetricsCountTheRankedQueueAndTheOpenRooms) {
  Join();
  auto metrics = [&] {
    return QXNetwork::FromJson<QXNetwork::OnlineMetrics>(Push(client->Send("1", topic, "metrics"), "on_metrics"));
  };
  EXPECT_EQ(metrics().ranked, 0);
  auto searcher = Connect(Guest().id);
  searcher->Send("1", "matchmaking:lobby", "phx_join");
  // Joining the lobby and entering the queue are separate steps; the ranked count is read after
  // both.
  searcher->Send("1", "matchmaking:lobby", "start", {{"queue", "ranked"}});
  auto opener = Connect(Guest().id);
  QXNetwork::Room room;
  room.id = "r1";
  // The room is opened by this join itself, with its description in the payload.
  opener->Send("2", "rooms:r1", "phx_join", {{"meta", QXNetwork::ToJson(room)}});
  auto counts = metrics();
  EXPECT_EQ(counts.ranked, 1);
  EXPECT_EQ(counts.rooms, 1);
  // Neither client sends a leaving event: the counts must fall because the connections are gone.
  searcher.reset();
  opener.reset();
  counts = metrics();
  EXPECT_EQ(counts.ranked, 0);
  EXPECT_EQ(counts.rooms, 0);
}

TEST_F(GlobalChannelTest, DailyRewardCreditsStacksAndSendsTheNewProfile) {
  Join();
  int  start = services->settings.startingCoins;
  auto out   = client->Send("1", topic, "claim_daily_reward");
  // A claim with nothing due is still answered with ok coins of 0, not with an error.
  EXPECT_EQ(Reply(out)["response"]["coins"], 0);
  EXPECT_TRUE(Push(out, "on_profile_data").is_null());  // nothing changed

  now = kT0 + 9 * 3600;  // two stacks
  out = client->Send("1", topic, "claim_daily_reward");
  EXPECT_EQ(Reply(out)["response"]["coins"], 20);
  auto profile = QXNetwork::FromJson<QXNetwork::ProfileResponse>(Push(out, "on_profile_data")).profile;
  EXPECT_EQ(profile.coins, start + 20);
  EXPECT_EQ(profile.dailyRewardTimestamp->Seconds().time_since_epoch().count(), now);
  // The timer restarted: claiming again at once pays nothing.
  EXPECT_EQ(Reply(client->Send("1", topic, "claim_daily_reward"))["response"]["coins"], 0);
}

TEST_F(GlobalChannelTest, EachVideoAdIdIsCreditedOnce) {
  Join();
  int  reward = services->settings.configuration.videoAds.reward.coins;
  auto out    = client->Send("1", topic, "watched_video_ad", {{"uid", "5d0b7c1e-aaaa-4bbb-8ccc-0123456789ab"}});
  EXPECT_EQ(Reply(out)["status"], "ok");
  EXPECT_EQ(Push(out, "on_profile_data")["profile"]["coins"], services->settings.startingCoins + reward);

  out = client->Send("1", topic, "watched_video_ad", {{"uid", "5d0b7c1e-aaaa-4bbb-8ccc-0123456789ab"}});
  EXPECT_EQ(Reply(out)["status"], "ok");  // acknowledged so the client forgets it
  // The status alone does not tell a repeat from a first report; this flag does, and the balance
  // below stays at one reward.
  EXPECT_EQ(Reply(out)["response"]["credited"], false);
  EXPECT_EQ(services->accounts.Profile(guest.id)->coins, services->settings.startingCoins + reward);

  // A missing uid, a number, an empty text, one of 65 characters and one with a space. The
  // accepted uid above has 36 characters.
  for (Json bad : {Json::object(), Json{{"uid", 5}}, Json{{"uid", ""}}, Json{{"uid", std::string(65, 'a')}},
                   Json{{"uid", "a b"}}})
    EXPECT_EQ(Reply(client->Send("1", topic, "watched_video_ad", bad))["response"]["code"], 0) << bad;
}

TEST_F(GlobalChannelTest, UsernameUpdates) {
  Join();
  auto other = Guest();
  // Held by another account, so "TAKEN" below collides although its case differs.
  services->accounts.UpdateUsername(other.id, "Taken");
  struct Case {
    Json payload;
    int  code;  // -1: ok
  } cases[] = {
      {{{"username", "Zed"}}, -1},
      {{{"username", "zed"}}, -1},  // own name in another case
      {{{"username", "ab"}}, 111},
      {{{"username", std::string(17, 'a')}}, 111},
      {{{"username", "1abc"}}, 111},
      {{{"username", "a b c"}}, 111},
      {{{"username", "<script>"}}, 111},
      {{{"username", "caf\xc3\xa9s"}}, 111},
      {{{"username", "GuestFake"}}, 111},
      {{{"username", "TAKEN"}}, 111},
      {{{"username", 42}}, 111},
      {{{"username", nullptr}}, 111},
      {Json::object(), 0},
  };
  // The cases run in order on one account, so "zed" is tried while the account is already called
  // "Zed". A null username is a bad name (111), while a payload without the key is a bad request
  // (0).
  for (const auto& c : cases) {
    auto out   = client->Send("1", topic, "profile_update", c.payload);
    auto reply = Reply(out);
    if (c.code < 0) {
      EXPECT_EQ(reply["status"], "ok") << c.payload;
      EXPECT_EQ(Push(out, "on_account_data")["account"]["username"], c.payload["username"]);
    } else {
      EXPECT_EQ(reply["status"], "error") << c.payload;
      EXPECT_EQ(reply["response"]["code"], c.code) << c.payload;
      EXPECT_TRUE(reply["response"]["reason"].is_string()) << c.payload;
    }
  }
  // The last accepted name, in its new case: none of the refused ones replaced it.
  EXPECT_EQ(services->accounts.Account(guest.id)->username, "zed");
}

TEST_F(GlobalChannelTest, OfflineStatsAreAddedToTheProfile) {
  Join();
  Json stats = {{"offline_stats", {{"level0", {{"wins", 2}, {"loses", 1}}}, {"level3", {{"wins", 1}}}}}};
  auto out   = client->Send("1", topic, "offline_stats", stats);
  EXPECT_EQ(Reply(out)["status"], "ok");
  // The same report again is added, not recognised as a repeat: level0 goes from 2 wins and 1 loss
  // to 4 and 2. Level3 names no losses, which count as 0.
  client->Send("1", topic, "offline_stats", stats);
  auto p = services->accounts.Profile(guest.id)->offlineStats;
  EXPECT_EQ(p.level0, (QXNetwork::Stat{4, 2}));
  EXPECT_EQ(p.level3, (QXNetwork::Stat{2, 0}));

  for (Json bad : {Json::object(), Json{{"offline_stats", 3}},
                   Json{{"offline_stats", {{"level0", {{"wins", "x"}}}}}},
                   Json{{"offline_stats", {{"level0", {{"wins", -5}}}}}},
                   Json{{"offline_stats", {{"level0", {{"wins", 1e12}}}}}}})
    EXPECT_EQ(Reply(client->Send("1", topic, "offline_stats", bad))["status"], "error") << bad;
  // The refused reports changed nothing, not even the one with -5 wins.
  EXPECT_EQ(services->accounts.Profile(guest.id)->offlineStats.level0, (QXNetwork::Stat{4, 2}));
}

// A client cannot report more offline games than the time since its last report allows.
TEST_F(GlobalChannelTest, OfflineGamesPastWhatTheTimeAllowsAreCutDown) {
  Join();
  const int perHour = services->settings.maxOfflineGamesPerHour;
  // A report that is cut down still gets ok; only the credited number shows how many games were
  // taken.
  auto report = [&](int wins, int loses) {
    Json stats = {{"offline_stats", {{"level1", {{"wins", wins}, {"loses", loses}}}}}};
    auto reply = Reply(client->Send("1", topic, "offline_stats", stats));
    EXPECT_EQ(reply["status"], "ok");
    return reply["response"]["credited"].get<int>();
  };
  // With perHour at 60 the rows credit 30, then 15 + 15 of the 60 + 60 asked, then 0. Half an hour
  // later 30 more are allowed, used as 1 and 29. After the long gap 100000 wins are cut to 7 * 24
  // * 60 = 10080.
  struct Step {
    std::int64_t at;  // seconds after the account was made
    int          wins, loses;
    int          credited;
  };
  // The account starts with an hour of credit; each report uses it up to the games credited.
  const Step steps[] = {
      {0, perHour / 2, 0, perHour / 2},
      {0, perHour, perHour, perHour / 4 + perHour / 4},  // the rest of the hour, in proportion
      {0, 5, 0, 0},                                      // nothing left
      {1800, 1, 0, 1},
      {1800, perHour, 0, perHour / 2 - 1},
      {1800 + 400 * 24 * 3600, 100000, 0, 7 * 24 * perHour},  // credit stops at a week
  };
  int total = 0;
  for (const Step& s : steps) {
    // Counted from kT0, not from the row before, so rows with the same time share one credit.
    now = kT0 + s.at;
    int credited = report(s.wins, s.loses);
    EXPECT_EQ(credited, s.credited) << "at " << s.at << " s: " << s.wins << " + " << s.loses;
    total += credited;
  }
  // Games beyond the credit are dropped for good: the profile holds just the sum of what was
  // credited.
  auto stats = services->accounts.Profile(guest.id)->offlineStats.level1;
  EXPECT_EQ(stats.wins + stats.loses, total);
}

TEST_F(GlobalChannelTest, UnknownEventsGetAnErrorAndTheChannelStays) {
  Join();
  auto reply = Reply(client->Send("1", topic, "fly_to_the_moon"));
  EXPECT_EQ(reply["status"], "error");
  EXPECT_TRUE(client->socket->IsJoined(topic));
}

TEST_F(GlobalChannelTest, ChangesReachEverySocketOfTheAccountOnly) {
  Join();
  auto second = Connect(guest.id);
  second->Send("1", topic, "phx_join", {{"version", 4}});
  auto stranger = Connect(Guest().id);
  stranger->Send("1", "global:" + ProfileUid(stranger->socket->who().accountId), "phx_join", {{"version", 4}});

  // Five hours are enough for a reward to be due; without one there would be no change to push.
  now = kT0 + 5 * 3600;
  client->Send("1", topic, "claim_daily_reward");
  auto seen = second->Take();
  // Only the push arrives here; the reply to the claim goes to the socket that asked.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0][3], "on_profile_data");
  EXPECT_TRUE(stranger->Take().empty());
}

// A rated game's end sends the top as one shared frame and the own place apart, each only
// to those for whom it changed.
TEST_F(GlobalChannelTest, TheLeaderboardTopAndTheOwnPlaceArePushedOnlyWhenTheyChanged) {
  Join();
  client->Take();
  // Plays one ranked game through the store, moving 50 points from loser to winner, and returns
  // whether the leaderboard changed. The game has to be started before it can be settled under its
  // id.
  auto rate = [this](server::AccountId winner, server::AccountId loser, const std::string& game) {
    services->accounts.StartGame(server::RunningGame{game, server::GameKind::Ranked, winner, loser, 0, 0});
    auto w = *services->accounts.Rating(winner), l = *services->accounts.Rating(loser);
    w.rating += 50;
    l.rating -= 50;
    services->accounts.SettleGame(game, {{winner, 0, w, true, false}, {loser, 0, l, false, true}}, "test");
    return services->accounts.RefreshLeaderboard();
  };
  EXPECT_FALSE(services->accounts.RefreshLeaderboard()) << "nothing changed";
  // One listed place, so that later players can be rated without entering the top.
  services->settings.leaderboardSize = 1;
  auto other = Guest().id;
  ASSERT_TRUE(rate(guest.id, other, "g1"));
  // Keeps only leaderboard frames, as settling a game may push others. Take() empties the queue,
  // so a second call sees just what came since.
  auto boards = [this] {
    std::vector<Json> out;
    for (Json& frame : client->Take())
      if (frame[3] == "on_leaderboard") out.push_back(std::move(frame));
    return out;
  };
  auto out = boards();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_FALSE(out[0][4].contains("user")) << "the top is the same frame for everyone";
  ASSERT_EQ(out[0][4]["global"]["entries"].size(), 1u);
  EXPECT_EQ(out[0][4]["global"]["entries"][0]["position"], 1) << "listed after its first rated game";
  EXPECT_FALSE(out[1][4].contains("global"));
  EXPECT_EQ(QXNetwork::FromJson<QXNetwork::LeaderboardUserData>(out[1][4]["user"]).global.position, 1);
  // Two newcomers below this player and below a one-place top: nothing it sees changed.
  auto c = Guest().id, d = Guest().id;
  ASSERT_TRUE(rate(c, d, "g2"));
  // The second game leaves both the single top entry and this player's first place as they were.
  EXPECT_TRUE(boards().empty());
  // Places are counted beyond the one listed. The winners hold 1 and 2, and the second loser is 4,
  // behind the loser of the first game.
  EXPECT_EQ(services->accounts.PlaceOf(c).position, 2);
  EXPECT_EQ(services->accounts.PlaceOf(d).position, 4);
}
