/*
 * Plays the part of clients on the matchmaking, room and spectator topics and checks what comes
 * back. Join and Send return the caller's frames, in which ReplyOf finds the answer and PushOf or
 * CountOf finds events; what another player's action causes is fetched from the receiver's client
 * with Take. Taking drains the client, so several tests do it just to discard old frames before a
 * later check. Delayed work runs when a test advances the scheduler, which lets timeouts be
 * checked just before and just after they fall due.
 */
#include "OnlineFixture.h"

#include "net/records/Game.h"
#include "net/records/Room.h"

using namespace servertest;
using server::Json;

namespace {

class MatchmakingTest : public OnlineFixture {};

TEST_F(MatchmakingTest, StartWithoutCoinsForARankedGameIs401) {
  Online p = Player();
  // One coin short is the boundary: with a cost of 100 the player would hold 99.
  SetCoins(p, services->settings.costs.game.ranked.coins - 1);
  p.Join("matchmaking:lobby");
  auto reply = ReplyOf(p.Send("matchmaking:lobby", "start", {{"queue", "ranked"}}));
  EXPECT_EQ(reply["status"], "error");
  EXPECT_EQ(reply["response"]["code"], 401);
  // A refused start must leave no queue entry, or a later player could be paired with someone who
  // cannot pay.
  EXPECT_EQ(services->matchmaking.queued(), 0);
  EXPECT_EQ(ReplyOf(p.Send("matchmaking:lobby", "start", {{"queue", "casual"}}))["response"]["code"], 0);
}

TEST_F(MatchmakingTest, TwoPlayersAreMatchedAndBothGetTheSameGame) {
  Online a = Player(), b = Player();
  Json   game = Ranked(a, b);
  auto   g    = QXNetwork::FromJson<QXNetwork::Game>(game);
  EXPECT_TRUE(g.id.has_value());
  EXPECT_EQ(g.cost.coins, services->settings.costs.game.ranked.coins);
  EXPECT_EQ(g.timeLimit, services->settings.rankedTimeLimitS);
  // The test does not fix who gets White, so the two uids are compared as a set.
  std::set<std::string> uids{*g.whitePlayer.uid, *g.blackPlayer.uid};
  EXPECT_EQ(uids, (std::set<std::string>{a.uid, b.uid}));
  EXPECT_EQ(services->matchmaking.queued(), 0);
}

TEST_F(MatchmakingTest, DistantRatingsArePairedOnlyAfterTheWindowHasGrown) {
  Online a = Player(), b = Player();
  // Ratings come from played games; here they are set through a settled result.
  services->store.StartGame({"seed", server::GameKind::Ranked, b.id, 0, 0, 0});
  // The settlement has a seat for b alone, so a keeps the initial 1500 and the gap becomes 1900 -
  // 1500 = 400.
  server::SeatSettlement up{b.id, 0, server::Glicko{1900, 100, 0.06}, false, false};
  services->store.SettleGame("seed", {up}, "test", 0);
  a.Join("matchmaking:lobby");
  b.Join("matchmaking:lobby");
  a.Send("matchmaking:lobby", "start", {{"queue", "ranked"}});
  EXPECT_FALSE(PushOf(b.Send("matchmaking:lobby", "start", {{"queue", "ranked"}}), "match_found"));
  // The window has to widen from its initial size to the gap of 400. With a window of 100 and a
  // growth of 7 per second that takes 42.86 seconds, which integer division cuts to 42; the checks
  // then fall at 41 and 43 seconds, on either side of the true moment.
  int wait = (400 - services->settings.matchmakingWindow) / services->settings.matchmakingGrowth;
  scheduler->Advance(std::chrono::seconds(wait - 1));
  EXPECT_FALSE(PushOf(a.client->Take(), "match_found"));
  scheduler->Advance(std::chrono::seconds(2));
  EXPECT_TRUE(PushOf(a.client->Take(), "match_found"));
  EXPECT_TRUE(PushOf(b.client->Take(), "match_found"));
}

TEST_F(MatchmakingTest, TheJoinedSideHearsTimeoutOrDecline) {
  for (bool leaves : {false, true}) {
    Online a = Player(), b = Player();
    a.Join("matchmaking:lobby");
    b.Join("matchmaking:lobby");
    a.Send("matchmaking:lobby", "start", {{"queue", "ranked"}});
    // The second start completes the pair, so b finds match_found among the frames of its own
    // call.
    auto id = PushOf(b.Send("matchmaking:lobby", "start", {{"queue", "ranked"}}), "match_found");
    ASSERT_TRUE(id);
    std::string session = "matchmaking:" + (*id)["id"].get<std::string>();
    EXPECT_EQ(ReplyOf(a.Join(session))["status"], "ok");
    EXPECT_EQ(ReplyOf(Player().Join(session))["status"], "error");  // not in this session
    if (leaves) {
      // b has not joined the session yet; leaving the lobby is enough to count as declining.
      b.Send("matchmaking:lobby", "phx_leave");
      EXPECT_TRUE(PushOf(a.client->Take(), "match_declined"));
    } else {
      // Here b stays in the lobby but does not join the session, so the wait for it runs out.
      scheduler->Advance(std::chrono::seconds(services->settings.matchJoinS + 1));
      EXPECT_TRUE(PushOf(a.client->Take(), "match_timeout"));
    }
    // Neither ending may create a game, and a's balance shows that no entry cost is kept.
    EXPECT_EQ(services->matches.count(), 0u);
    EXPECT_EQ(Coins(a), services->settings.startingCoins);
  }
}

TEST_F(MatchmakingTest, BotMatchIsAPracticeGameTheBotPlays) {
  Online p = Player();
  p.Join("matchmaking:lobby");
  auto id = PushOf(p.Send("matchmaking:lobby", "bot_match"), "match_found");
  ASSERT_TRUE(id);
  // The bot has no client to join with, so the player's join alone completes the session.
  auto ready = PushOf(p.Join("matchmaking:" + (*id)["id"].get<std::string>()), "match_ready");
  ASSERT_TRUE(ready);
  auto game = QXNetwork::FromJson<QXNetwork::Game>((*ready)["match"]);
  EXPECT_EQ(game.cost.coins, services->settings.costs.game.practice.coins);
  bool botWhite = game.whitePlayer.uid != p.uid;
  EXPECT_EQ(botWhite ? game.whitePlayer.uid : game.blackPlayer.uid, server::ServerBot::kUid);
  std::string topic = "matches:" + *game.id;
  EXPECT_TRUE(PushOf(p.Join(topic), "game_ready"));

  Shadow shadow;
  // The bot answers only on its turn. If the player has White, a first move is needed, and it goes
  // into the shadow too so that both positions agree.
  if (!botWhite) {
    auto move = shadow.Move();
    p.Send(topic, "play", {{"blocks", move}});
    shadow.Apply(move);
    p.client->Take();
  }
  // The bot takes its time, then plays a legal move.
  scheduler->Advance(std::chrono::milliseconds(services->settings.botThinkMinMs - 100));
  EXPECT_FALSE(PushOf(p.client->Take(), "on_play"));
  scheduler->Advance(std::chrono::milliseconds(200));
  auto play = PushOf(p.client->Take(), "on_play");
  ASSERT_TRUE(play);
  shadow.Apply((*play)["move"]["blocks"].get<std::vector<int>>());

  // A rematch with the bot is granted at once.
  p.Send(topic, "surrender");
  auto again = PushOf(p.Send(topic, "rematch"), "rematch_fulfilled");
  EXPECT_TRUE(again);
}

TEST_F(MatchmakingTest, ASecondBotMatchPushWhileTheFirstIsPendingStartsNoSecondGame) {
  // A double tap on the bot button: one session, one game, one entry cost.
  Online p = Player();
  p.Join("matchmaking:lobby");
  auto first = p.Send("matchmaking:lobby", "bot_match");
  auto again = p.Send("matchmaking:lobby", "bot_match");
  EXPECT_EQ(ReplyOf(again)["status"], "ok");
  // The counts are added so that a second match_found fails the test whichever call delivers it.
  EXPECT_EQ(CountOf(first, "match_found") + CountOf(again, "match_found"), 1);
  auto id = PushOf(first, "match_found");
  ASSERT_TRUE(id);
  EXPECT_TRUE(PushOf(p.Join("matchmaking:" + (*id)["id"].get<std::string>()), "match_ready"));
  EXPECT_EQ(services->matches.count(), 1u);
  EXPECT_EQ(Coins(p), services->settings.startingCoins - services->settings.costs.game.practice.coins);
}

// Joining a rooms topic with a "meta" payload opens a room; joining without one enters an existing
// room.
class RoomsTest : public OnlineFixture {
 protected:
  // The id must equal the part of the topic after "rooms:", otherwise the join is refused. Without
  // a password the room is open to anyone, and the colour is the opener's own side.
  static Json Meta(const std::string& id, std::optional<std::string> password = std::nullopt,
                   std::string color = "white") {
    QXNetwork::Room room;
    room.id        = id;
    room.name      = "Room " + id;
    room.password  = std::move(password);
    room.color     = std::move(color);
    room.timeLimit = 45;
    return {{"meta", QXNetwork::ToJson(room)}};
  }
};

TEST_F(RoomsTest, ListAndBroadcastsShowRoomsWithoutTheirPasswords) {
  Online watcher = Player(), opener = Player();
  watcher.Join("rooms:lobby");
  EXPECT_EQ(ReplyOf(opener.Join("rooms:secret", Meta("secret", "hunter2")))["status"], "ok");
  opener.Join("rooms:open", Meta("open"));
  auto opened = watcher.client->Take();
  ASSERT_EQ(CountOf(opened, "room_opened"), 2);
  // The open room has no password to mask, so a placeholder here identifies the push for the
  // locked room, which was opened first.
  EXPECT_EQ((*PushOf(opened, "room_opened"))["room"]["password"], server::Rooms::kPasswordPlaceholder);
  auto list = PushOf(watcher.Send("rooms:lobby", "list"), "room_list");
  ASSERT_TRUE(list);
  auto rooms = QXNetwork::FromJson<QXNetwork::RoomList>(*list).rooms;
  ASSERT_EQ(rooms.size(), 2u);
  EXPECT_EQ(rooms[0].password, server::Rooms::kPasswordPlaceholder);
  EXPECT_EQ(rooms[0].rating, 1500);
  EXPECT_EQ(rooms[1].password, std::nullopt);
  // Searching the whole serialized list also catches a password that leaks through some other
  // field.
  EXPECT_EQ(list->dump().find("hunter2"), std::string::npos);

  // The opener leaving the topic closes the room, and the lobby hears of it.
  opener.Send("rooms:open", "phx_leave");
  EXPECT_EQ(PushOf(watcher.client->Take(), "room_closed"), (Json{{"room_id", "open"}}));
}

TEST_F(RoomsTest, EnteringStartsTheGameForBoth) {
  Online watcher = Player(), opener = Player(), joiner = Player();
  watcher.Join("rooms:lobby");
  opener.Join("rooms:r1", Meta("r1", std::nullopt, "black"));
  // Drops the room_opened push, leaving the later Take to show what entering caused.
  watcher.client->Take();
  auto entered = joiner.Join("rooms:r1");
  EXPECT_EQ(ReplyOf(entered)["status"], "ok");
  EXPECT_EQ(entered.front()[3], "phx_reply");  // the reply comes before the game
  auto ready = PushOf(entered, "match_ready");
  ASSERT_TRUE(ready);
  EXPECT_EQ(PushOf(opener.client->Take(), "match_ready"), ready);
  auto game = QXNetwork::FromJson<QXNetwork::Game>((*ready)["match"]);
  // The opener asked for black, so the joiner gets White.
  EXPECT_EQ(game.blackPlayer.uid, opener.uid);
  EXPECT_EQ(game.whitePlayer.uid, joiner.uid);
  EXPECT_EQ(game.timeLimit, 45);
  EXPECT_EQ(game.cost.coins, services->settings.costs.game.room.coins);
  EXPECT_EQ(PushOf(watcher.client->Take(), "room_filled"), (Json{{"room_id", "r1"}}));
  EXPECT_TRUE(QXNetwork::FromJson<QXNetwork::RoomList>(*PushOf(watcher.Send("rooms:lobby", "list"), "room_list"))
                  .rooms.empty());
}

TEST_F(RoomsTest, JoinErrorsCarryTheirCodes) {
  Online opener = Player(), joiner = Player(), third = Player(), poor = Player();
  SetCoins(poor, services->settings.costs.game.room.coins - 1);
  ASSERT_EQ(ReplyOf(opener.Join("rooms:locked", Meta("locked", "pw")))["status"], "ok");
  opener.Join("rooms:free", Meta("free"));

  struct Case {
    const char* what;
    Online*     who;
    std::string topic;
    Json        payload;
    int         code;
  };
  // Both rooms exist before the table runs, and since each case is refused, no case changes them
  // for the next.
  const Case cases[] = {
      {"opening an existing id", &joiner, "rooms:free", Meta("free"), 203},
      {"opening without coins", &poor, "rooms:p", Meta("p"), 201},
      {"entering without coins", &poor, "rooms:free", Json::object(), 201},
      {"unknown room", &joiner, "rooms:none", Json::object(), 202},
      {"the opener's own room", &opener, "rooms:free", Json::object(), 205},
      {"no password given", &joiner, "rooms:locked", Json::object(), 206},
      {"wrong password", &joiner, "rooms:locked", {{"password", "PW"}}, 206},
      {"meta for another id", &joiner, "rooms:x", Meta("y"), 0},
  };
  for (const Case& c : cases) {
    // Each refusal is made on a fresh socket, so the opener keeps its rooms.
    Online& who   = *c.who;
    // The live client is set aside rather than destroyed, because losing the opener's connection
    // would take its rooms with it.
    auto    saved = std::move(who.client);
    who.client    = Connect(who.id);
    auto reply    = ReplyOf(who.Join(c.topic, c.payload));
    EXPECT_EQ(reply["status"], "error") << c.what;
    EXPECT_EQ(reply["response"]["code"], c.code) << c.what;
    who.client = std::move(saved);
  }

  // The right password still works after the refusals, and this entry fills the room, which the
  // next check needs.
  EXPECT_EQ(ReplyOf(joiner.Join("rooms:locked", {{"password", "pw"}}))["status"], "ok");
  EXPECT_EQ(ReplyOf(third.Join("rooms:locked", {{"password", "pw"}}))["response"]["code"], 204);
  auto again = Connect(joiner.id);
  // A second connection of the same account gets 205 and not 204: players are told apart by
  // account, and that check wins over the room being full.
  EXPECT_EQ(ReplyOf(again->Send("x", "rooms:locked", "phx_join", {{"password", "pw"}}))["response"]["code"], 205);
}

class SpectatorTest : public OnlineFixture {};

TEST_F(SpectatorTest, AWatcherSeesTheListThePositionEveryMoveAndTheEnd) {
  Online watcher = Player(), a = Player(), b = Player();
  watcher.Join("spectator:lobby");
  EXPECT_EQ(ReplyOf(watcher.Join("spectator:nope"))["response"]["code"], 501);

  auto t     = Start(a, b);
  auto added = PushOf(watcher.client->Take(), "game_added");
  ASSERT_TRUE(added);
  std::string id = (*added)["game"]["id"];
  EXPECT_EQ("matches:" + id, t.topic);
  auto list = PushOf(watcher.Send("spectator:lobby", "list"), "game_list");
  ASSERT_TRUE(list);
  EXPECT_EQ((*list)["games"].size(), 1u);

  // One move is played before the watcher joins, so the state must show turn 1 rather than the
  // starting position.
  PlayOne(t);
  auto joined = watcher.Join("spectator:" + id);
  auto state  = PushOf(joined, "game_state");
  ASSERT_TRUE(state);
  EXPECT_EQ((*state)["turn"], 1);
  // The move is read before PlayOne, which advances the shadow; afterwards Move would answer for
  // the next position.
  auto move = t.shadow.Move();
  PlayOne(t);
  EXPECT_EQ(PushOf(watcher.client->Take(), "on_play"), (Json{{"move", {{"blocks", move}}}}));
  EXPECT_TRUE(PushOf(watcher.Send("spectator:" + id, "game_state"), "game_state"));

  t.white->Send(t.topic, "surrender");
  // One Take empties the client, so the frames are kept and searched for both the end of the game
  // and its removal from the lobby list.
  auto end = watcher.client->Take();
  EXPECT_EQ(PushOf(end, "game_ended"), (Json{{"result", "black_player"}}));
  EXPECT_EQ(PushOf(end, "game_removed"), (Json{{"game_id", id}}));
  EXPECT_EQ(ReplyOf(Player().Join("spectator:" + id))["response"]["code"], 501);
}

}  // namespace
