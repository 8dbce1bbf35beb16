/*
 * Plays whole games over the matches topics and checks moves, chat, draw offers, settlement,
 * clocks, disconnects and rematches. Start pairs two players and yields the topic, pointers to the
 * White and Black player, and a shadow position from which legal moves are taken. PlayOne makes
 * the next move and returns the mover's frames, while the opponent's copy waits in that player's
 * client until Take. Balances and ratings are read before the step that changes them, since
 * starting a game already charges the entry cost.
 */
#include "OnlineFixture.h"

#include "net/records/Chat.h"
#include "net/records/GameResult.h"
#include "net/records/LeaderboardData.h"

using namespace servertest;
using server::Json;

namespace {

// Each test gets two fresh players. A test that needs other settings calls Build and then creates
// both players again, so that they belong to the rebuilt services.
class MatchesTest : public OnlineFixture {
 protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    a = Player();
    b = Player();
  }
  // A missing game_ended is recorded as a failure, but an empty result is returned so that the
  // test can go on without reading an empty optional.
  QXNetwork::GameResult ResultOf(const std::vector<Json>& frames) {
    auto ended = PushOf(frames, "game_ended");
    EXPECT_TRUE(ended.has_value());
    return ended ? QXNetwork::FromJson<QXNetwork::GameResult>((*ended)["result"]) : QXNetwork::GameResult{};
  }
  // These are accounts, not sides: which of them has White is known only from the started game's
  // white and black pointers.
  Online a, b;
};

TEST_F(MatchesTest, AcceptedMoveIsEchoedToBothPlayers) {
  auto t     = Start(a, b);
  // Must come before PlayOne, which moves the shadow on to the next position.
  auto move  = t.shadow.Move();
  auto mover = PlayOne(t);
  Json echo  = {{"move", {{"blocks", move}}}};
  EXPECT_EQ(PushOf(mover, "on_play"), echo);
  EXPECT_EQ(PushOf(t.black->client->Take(), "on_play"), echo);
  // Black answers, White hears it.
  auto reply = t.shadow.Move();
  PlayOne(t);
  EXPECT_EQ(PushOf(t.white->client->Take(), "on_play"), (Json{{"move", {{"blocks", reply}}}}));
}

TEST_F(MatchesTest, MovesOutOfTurnIllegalOrMalformedAreRefusedAndTheGameGoesOn) {
  auto t = Start(a, b);
  struct Case {
    const char* what;
    bool        byWaiting;
    Json        payload;
  };
  // The out-of-turn case carries a move that is legal in this position, so the sender is the only
  // thing wrong with it. As every case is refused, they all meet the same starting position.
  const Case cases[] = {
      {"out of turn", true, {{"blocks", t.shadow.Move()}}},
      {"illegal", false, {{"blocks", {0, 27}}}},
      {"off the board", false, {{"blocks", {16, 99}}}},
      {"one square", false, {{"blocks", {16}}}},
      {"not numbers", false, {{"blocks", {"a", "b"}}}},
      {"no blocks", false, Json::object()},
  };
  for (const Case& c : cases) {
    Online& sender = c.byWaiting ? t.Waiting() : t.ToMove();
    auto    out    = sender.Send(t.topic, "play", c.payload);
    EXPECT_EQ(ReplyOf(out)["status"], "error") << c.what;
    EXPECT_FALSE(PushOf(out, "on_play")) << c.what;
    EXPECT_FALSE(PushOf(t.Waiting().client->Take(), "on_play")) << c.what;
  }
  // An illegal move brings the sender the real position.
  auto out = t.ToMove().Send(t.topic, "play", {{"blocks", {0, 27}}});
  ASSERT_TRUE(PushOf(out, "on_game_state"));
  // Turn 0 shows that none of the refused moves was counted.
  EXPECT_EQ((*PushOf(out, "on_game_state"))["turn"], 0);
  PlayOne(t);
}

TEST_F(MatchesTest, OnlyTheGamesPlayersMayJoinAndUnknownGamesAre303) {
  auto    t        = Start(a, b);
  Online  stranger = Player();
  auto    refused  = ReplyOf(stranger.Join(t.topic));
  EXPECT_EQ(refused["status"], "error");
  // An existing game refuses a stranger with code 0, which keeps it distinct from the 303 of an
  // unknown game.
  EXPECT_EQ(refused["response"]["code"], 0);
  EXPECT_EQ(ReplyOf(stranger.Join("matches:no-such-game"))["response"]["code"], 303);
}

TEST_F(MatchesTest, ChatGoesToBothWithTheSenderFromTheSocket) {
  auto t   = Start(a, b);
  // The payload names White as the author although Black sends it; the server must put in the
  // socket's own player and trim the text.
  auto out = t.black->Send(t.topic, "chat",
                           {{"message", "  good luck  "},
                            {"timestamp", "2024-01-01T00:00:00Z"},
                            {"player", {{"uid", t.white->uid}, {"username", "forged"}}}});
  EXPECT_EQ(ReplyOf(out)["status"], "ok");
  auto line = PushOf(out, "on_chat");
  ASSERT_TRUE(line);
  auto entry = QXNetwork::FromJson<QXNetwork::ChatEntry>(*line);
  EXPECT_EQ(entry.Chat.Message, "good luck");
  EXPECT_EQ(entry.Player.uid, t.black->uid);
  EXPECT_NE(entry.Player.username, "forged");
  EXPECT_EQ(PushOf(t.white->client->Take(), "on_chat"), line);
  // Three refusals: text that is empty once trimmed, a number instead of text, and 201 characters.
  for (Json bad : {Json{{"message", "   "}}, Json{{"message", 5}}, Json{{"message", std::string(201, 'x')}}})
    EXPECT_EQ(ReplyOf(t.black->Send(t.topic, "chat", bad))["status"], "error") << bad;
}

TEST_F(MatchesTest, DrawOfferIsDeclinedByPlayingOnAndAcceptedByAnOffer) {
  auto t = Start(a, b);
  t.ToMove().Send(t.topic, "tie");
  EXPECT_TRUE(PushOf(t.Waiting().client->Take(), "tie_proposed"));
  PlayOne(t);  // the offerer moves: the offer stands
  auto answer = PlayOne(t);  // the other plays on: declined
  EXPECT_TRUE(PushOf(answer, "tie_declined"));
  EXPECT_TRUE(PushOf(t.ToMove().client->Take(), "tie_declined"));

  // Read after the entry cost was taken. With 1000 coins and a cost of 100 this is 900, and the
  // draw brings it back to 1000.
  int coinsWhite = Coins(*t.white);
  t.white->Send(t.topic, "tie");
  // Accepting has no event of its own: an offer made while the other side's offer stands is the
  // acceptance.
  auto accepted = t.black->Send(t.topic, "tie");
  EXPECT_EQ(ResultOf(accepted).rawStatus, "draw");
  EXPECT_EQ(ResultOf(t.white->client->Take()).rawStatus, "draw");
  EXPECT_EQ(Coins(*t.white), coinsWhite + services->settings.costs.game.ranked.coins);  // entry cost back
}

TEST_F(MatchesTest, SurrenderSettlesCoinsRatingsStatsAndTheLeaderboard) {
  const int cost   = services->settings.costs.game.ranked.coins;
  // Taken before Start, because pairing already charges both players.
  const int coinsA = Coins(a), coinsB = Coins(b);
  auto      t      = Start(a, b);
  EXPECT_EQ(Coins(a), coinsA - cost);
  EXPECT_EQ(Coins(b), coinsB - cost);
  auto lost = ResultOf(t.black->Send(t.topic, "surrender"));
  auto won  = ResultOf(t.white->client->Take());
  EXPECT_EQ(lost.rawStatus, "lost");
  EXPECT_EQ(won.rawStatus, "won");
  // The delta is net over the whole game, not the payout. With a cost of 100, the winner goes from
  // 1000 to 900 and then takes the pot of 200 to reach 1100, which is +100; the loser ends at
  // -100.
  EXPECT_EQ(won.coinsDelta, cost);
  EXPECT_EQ(lost.coinsDelta, -cost);
  EXPECT_GT(won.ratingDelta, 0);
  EXPECT_LT(lost.ratingDelta, 0);
  EXPECT_TRUE(won.rematchAvailable);
  EXPECT_EQ(Rating(*t.white), 1500 + won.ratingDelta);
  EXPECT_EQ(Rating(*t.black), 1500 + lost.ratingDelta);
  // The winner's gain equals the loser's loss, so no coins appear or vanish.
  EXPECT_EQ(Coins(*t.white) + Coins(*t.black), coinsA + coinsB);
  EXPECT_EQ(services->accounts.Profile(t.white->id)->onlineStats.ranked.wins, 1);
  EXPECT_EQ(services->accounts.Profile(t.black->id)->onlineStats.ranked.loses, 1);
  EXPECT_EQ(services->accounts.PlaceOf(t.white->id).position, 1);
  // Nothing more is played on a finished game.
  EXPECT_EQ(ReplyOf(t.white->Send(t.topic, "play", {{"blocks", t.shadow.Move()}}))["status"], "error");
  EXPECT_EQ(ReplyOf(t.white->Send(t.topic, "surrender"))["status"], "error");
}

// The same two accounts change each other's ratings once a day; coins are settled as always.
TEST_F(MatchesTest, RepeatedRatedGamesOfAPairWithinADayChangeNoRating) {
  struct Game {
    std::int64_t hoursLater;
    bool         rated;
  };
  // Hours count from the first game. The one at 25 is rated although an unrated game was played
  // two hours earlier, so unrated games do not restart the day; the one at 26 is unrated because
  // it follows a rated game by an hour.
  const Game games[] = {{0, true}, {1, false}, {23, false}, {25, true}, {26, false}};
  auto wide              = Settings();
  wide.matchmakingWindow = 10000;  // the pair meets again whatever their ratings became
  Build(wide);
  a                        = Player();
  b                        = Player();
  const std::int64_t start = now;
  for (const Game& g : games) {
    now           = start + g.hoursLater * 3600;
    // Connects the same accounts again, so their ratings and the history of the pair carry over
    // between rounds.
    a             = Player(a.id);
    b             = Player(b.id);
    int  coins    = Coins(a) + Coins(b);
    int  ratingA  = Rating(a);
    auto t        = Start(a, b);
    auto lost     = ResultOf(t.black->Send(t.topic, "surrender"));
    t.white->client->Take();
    EXPECT_EQ(lost.ratingDelta != 0, g.rated) << "after " << g.hoursLater << " h";
    EXPECT_EQ(Rating(a) != ratingA, g.rated) << "after " << g.hoursLater << " h";
    EXPECT_EQ(Coins(a) + Coins(b), coins) << "the pot is paid out either way";
    now += 1000;  // past the rematch wait
    // The scheduler has its own clock in milliseconds, separate from now in seconds. It is moved a
    // second past the time a finished game is kept, so the last round is cleared before the pair
    // meets again.
    scheduler->Advance(server::Millis(1000LL * services->settings.finishedGameKeepS + 1000));
  }
}

TEST_F(MatchesTest, ARankedResultPushesTheLeaderboardEvenWhenNoPlaceMoves) {
  // The one whose id places it first on equal ratings wins, so it enters the list first.
  for (Online* p : {&a, &b}) {
    p->Join("global:" + p->uid, {{"version", 4}});
    p->client->Take();
  }
  auto   t      = Start(a, b);
  // Making the player already in first place win keeps both places unchanged, which is the case
  // where an update could wrongly be skipped.
  const bool whiteFirst = services->accounts.PlaceOf(t.white->id).position == 1;
  Online& winner = whiteFirst ? *t.white : *t.black;
  Online& loser  = whiteFirst ? *t.black : *t.white;
  loser.Send(t.topic, "surrender");
  // The top and the own place come as separate parts.
  QXNetwork::LeaderboardData board;
  int                        parts = 0;
  for (const Json& frame : winner.client->Take()) {
    if (frame[3] != "on_leaderboard") continue;
    // The comma keeps the assignment and the count under the same condition, so parts grows only
    // for a part that was present. Both parts may also share one frame.
    if (frame[4].contains("global")) board.global = QXNetwork::FromJson<QXNetwork::Leaderboard>(frame[4]["global"]), ++parts;
    if (frame[4].contains("user")) board.user = QXNetwork::FromJson<QXNetwork::LeaderboardUserData>(frame[4]["user"]), ++parts;
  }
  ASSERT_EQ(parts, 2) << "the winner's board keeps the old ratings";
  ASSERT_EQ(board.global.entries.size(), 2u);
  EXPECT_EQ(board.global.entries[0].rating, Rating(winner));
  EXPECT_GT(board.global.entries[0].rating, 1500);
  // The ratings changed but the place did not, hence a delta of 0.
  EXPECT_EQ(board.global.entries[0].delta, 0);
  EXPECT_EQ(board.global.entries[1].rating, Rating(loser));
  EXPECT_EQ(board.user.global.rating, Rating(winner));
}

TEST_F(MatchesTest, TheSideWhoseClockRunsOutLoses) {
  auto t = Start(a, b);
  PlayOne(t);  // Black is to move now
  // With a limit of 60 seconds the checks fall at 59 and 61, so a clock that ends early fails as
  // well as one that does not end.
  scheduler->Advance(std::chrono::seconds(services->settings.rankedTimeLimitS - 1));
  EXPECT_FALSE(PushOf(t.black->client->Take(), "game_ended"));
  scheduler->Advance(std::chrono::seconds(2));
  EXPECT_EQ(ResultOf(t.black->client->Take()).rawStatus, "lost");
  EXPECT_EQ(ResultOf(t.white->client->Take()).rawStatus, "won");
}

TEST_F(MatchesTest, APlayerGonePastTheGracePeriodLosesOneBackInTimePlaysOn) {
  auto untimed             = Settings();
  untimed.rankedTimeLimitS = 0;  // only the grace period runs here
  Build(untimed);
  a          = Player();
  b          = Player();
  auto t     = Start(a, b);
  auto grace = std::chrono::seconds(services->settings.disconnectGraceS);
  t.black->Send(t.topic, "phx_leave");
  scheduler->Advance(grace - std::chrono::seconds(1));
  auto back = t.black->Join(t.topic);
  EXPECT_TRUE(PushOf(back, "game_ready"));
  EXPECT_TRUE(PushOf(back, "on_game_state"));
  // A full grace period after the return proves that the first countdown was cancelled. With 30
  // seconds, Black comes back at 29 and the clock reaches 59; a countdown left running would have
  // ended the game at 30.
  scheduler->Advance(grace);
  EXPECT_FALSE(PushOf(t.white->client->Take(), "game_ended"));

  PlayOne(t);
  // No phx_leave is sent this time, so a dropped connection must start the same countdown as a
  // polite leave.
  t.black->client.reset();  // the socket is gone
  scheduler->Advance(grace + std::chrono::seconds(1));
  EXPECT_EQ(ResultOf(t.white->client->Take()).rawStatus, "won");
}

TEST_F(MatchesTest, RematchNeedsBothAndGivesANewGameOnTheSameSides) {
  auto t = Start(a, b);
  EXPECT_EQ(ReplyOf(t.white->Send(t.topic, "rematch"))["response"]["code"], 302);  // still running
  t.black->Send(t.topic, "surrender");
  t.white->client->Take();
  EXPECT_EQ(ReplyOf(t.white->Send(t.topic, "rematch"))["status"], "ok");
  EXPECT_TRUE(PushOf(t.black->client->Take(), "rematch_requested"));
  // The second request completes the agreement, and both players must receive the same new game
  // id.
  auto out       = t.black->Send(t.topic, "rematch");
  auto fulfilled = PushOf(out, "rematch_fulfilled");
  ASSERT_TRUE(fulfilled);
  EXPECT_EQ(PushOf(t.white->client->Take(), "rematch_fulfilled"), fulfilled);
  std::string next = "matches:" + (*fulfilled)["game_id"].get<std::string>();
  EXPECT_NE(next, t.topic);
  auto joined = t.black->Join(next);
  EXPECT_EQ(ReplyOf(joined)["status"], "ok");
  t.white->Join(next);
  // White of the first game opens the second; Black may not.
  Shadow fresh;
  // White plays this same move successfully next, so the refusal can only come from whose turn it
  // is.
  EXPECT_NE(ReplyOf(t.black->Send(next, "play", {{"blocks", fresh.Move()}}))["status"], "ok");
  auto first = t.white->Send(next, "play", {{"blocks", fresh.Move()}});
  EXPECT_EQ(ReplyOf(first)["status"], "ok") << ReplyOf(first);
  EXPECT_EQ(ReplyOf(t.white->Send(t.topic, "rematch"))["response"]["code"], 302);  // already made
}

TEST_F(MatchesTest, RematchWithoutCoinsIs301AndFailsWhenTheOpponentLeaves) {
  auto t = Start(a, b);
  t.black->Send(t.topic, "surrender");
  t.white->client->Take();
  // Emptied after the game has been settled, so that no payout can refill the balance before the
  // rematch is asked for.
  SetCoins(*t.black, 0);
  EXPECT_EQ(ReplyOf(t.black->Send(t.topic, "rematch"))["response"]["code"], 301);
  EXPECT_EQ(ReplyOf(t.white->Send(t.topic, "rematch"))["status"], "ok");
  // White's request is still waiting for an answer, and the leave means that none will come.
  t.black->Send(t.topic, "phx_leave");
  EXPECT_TRUE(PushOf(t.white->client->Take(), "rematch_failed"));
}

TEST_F(MatchesTest, GameStateAnswersWithThePosition) {
  auto t = Start(a, b);
  PlayOne(t);
  auto state = PushOf(t.white->Send(t.topic, "game_state"), "on_game_state");
  ASSERT_TRUE(state);
  EXPECT_EQ((*state)["turn"], 1);
  EXPECT_EQ((*state)["status"], 0);
  // The pieces travel as decimal text, so the shadow's number is converted before the comparison.
  EXPECT_EQ((*state)["board"]["white_pieces"], std::to_string(t.shadow.state().board.whitePieces));
}

TEST_F(MatchesTest, AGamePlayedToTheEndIsWonByTheSideThatLeavesNoMove) {
  auto t = Start(a, b);
  std::vector<Json> last;
  // The cap of 400 plies ends the loop even if the game does not, and the assertion below then
  // reports it.
  for (int ply = 0; ply < 400 && t.shadow.state().status == eGameStatus_Running; ++ply) {
    scheduler->Advance(std::chrono::seconds(1));
    // The second argument cycles through 0, 1 and 2. Only the latest mover's frames are kept,
    // since the move that ends the game brings that player the result.
    last = PlayOne(t, ply % 3);
  }
  ASSERT_NE(t.shadow.state().status, eGameStatus_Running);
  auto result = ResultOf(last);
  if (t.shadow.state().status == eGameStatus_Tie) {
    EXPECT_EQ(result.rawStatus, "draw");
  } else {
    EXPECT_EQ(result.rawStatus, "won");  // the last mover won
  }
}

}  // namespace

TEST_F(MatchesTest, WithoutATimeLimitTheSideThatStopsMovingLosesAfterTheInactivity) {
  auto untimed             = Settings();
  untimed.rankedTimeLimitS = 0;
  Build(untimed);
  a      = Player();
  b      = Player();
  auto t = Start(a, b);
  PlayOne(t);  // Black to move, and Black stops
  const auto idle = std::chrono::seconds(services->settings.inactiveTurnS);
  // One second short of the limit the game must still run. The next second lands exactly on it,
  // which is enough because the manual scheduler also runs tasks due at the very moment it
  // advances to.
  scheduler->Advance(idle - std::chrono::seconds(1));
  EXPECT_FALSE(PushOf(t.black->client->Take(), "game_ended")) << "a slow thinker is not an absent one";
  scheduler->Advance(std::chrono::seconds(1));
  EXPECT_EQ(ResultOf(t.black->client->Take()).rawStatus, "lost");
  EXPECT_EQ(ResultOf(t.white->client->Take()).rawStatus, "won");
}
