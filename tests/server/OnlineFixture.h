#pragma once
// Online play without the network: guests with sockets, the lobby steps that lead to a game,
// and a shadow position kept with the rules engine so tests can pick legal moves.
#include "ServicesFixture.h"

#include "rules/zeplogic/zeplogic.h"

#include <optional>

namespace servertest {

struct Online {
  server::AccountId       id = 0;
  std::string             uid;  // profile uid, as games show players
  std::unique_ptr<Client> client;

  std::vector<Json> Send(const std::string& topic, const std::string& event, Json payload = Json::object()) {
    // Join references are short; one per topic keeps the pushes matched to their join.
    return client->Send("j" + std::to_string(std::hash<std::string>{}(topic) % 1000000007u), topic, event,
                        std::move(payload));
  }
  std::vector<Json> Join(const std::string& topic, Json payload = Json::object()) {
    return Send(topic, "phx_join", std::move(payload));
  }
};

inline Json ReplyOf(const std::vector<Json>& frames) {
  const Json* r = Client::Find(frames, "phx_reply");
  return r ? (*r)[4] : Json();
}
inline std::optional<Json> PushOf(const std::vector<Json>& frames, const std::string& event,
                                  const std::string& topic = "") {
  for (const auto& f : frames)
    if (f[3] == event && (topic.empty() || f[2] == topic)) return f[4];
  return std::nullopt;
}
inline int CountOf(const std::vector<Json>& frames, const std::string& event) {
  int n = 0;
  for (const auto& f : frames) n += f[3] == event;
  return n;
}

// The position as the tests follow it.
class Shadow {
 public:
  Shadow() {
    ZKGameMode mode{eGameType_Online, eColor_White, 0};
    ZKGameState* s = ZKGameState_new(&mode, nullptr);
    state_         = *s;
    ZKGameState_delete(s);
  }
  // The n-th legal move of the side to move, as its wire squares.
  std::vector<int> Move(std::size_t n = 0) const {
    ZKMoveList*      list = ZKGameState_calculateMoves(&state_, nullptr);
    std::vector<int> out;
    std::size_t      i = 0;
    for (ZKMoveNode* node = list ? list->head : nullptr; node; node = node->link, ++i)
      if (i == n || !node->link) {
        out.assign(node->move.blocks, node->move.blocks + node->move.length);
        if (i == n) break;
      }
    ZKMoveList_free(list);
    return out;
  }
  void Apply(const std::vector<int>& blocks) {
    ZKMove m{};
    for (int b : blocks) m.blocks[m.length++] = b;
    ASSERT_EQ(ZKGameState_applyMove(&state_, &m), ZK_OK);
  }
  eColor            turn() const { return ZKGameState_turnColor(&state_); }
  const ZKGameState& state() const { return state_; }

 private:
  ZKGameState state_{};
};

class OnlineFixture : public ServicesFixture {
 protected:
  void SetUp() override { Build(Settings()); }

  server::ServerSettings Settings() {
    server::ServerSettings s;
    s.dbPath           = ":memory:";
    s.botThinkMinMs    = 500;
    s.botThinkMaxMs    = 500;
    s.botTimeBudgetMs  = 20;
    return s;
  }

  // A new player, or a fresh connection of an existing one.
  Online Player(server::AccountId id = 0) {
    Online p;
    p.id     = id != 0 ? id : Guest().id;
    p.uid    = ProfileUid(p.id);
    p.client = Connect(p.id);
    return p;
  }
  int Coins(const Online& p) { return services->accounts.Profile(p.id)->coins; }
  int Rating(const Online& p) { return services->accounts.Profile(p.id)->rating; }
  void SetCoins(const Online& p, int coins) {
    // Spend down (or credit) through the store's own path so nothing else changes.
    int now = Coins(p);
    if (coins < now) {
      server::RunningGame drain{"drain-" + p.uid, server::GameKind::Room, p.id, 0, now - coins, 0};
      ASSERT_TRUE(services->store.StartGame(drain));
      ASSERT_TRUE(services->store.SettleGame(drain.id, {}, "test", 0));
    }
  }

  // Both search ranked and take the match; returns the game both were told of.
  Json Ranked(Online& a, Online& b) {
    a.Join("matchmaking:lobby");
    b.Join("matchmaking:lobby");
    a.Send("matchmaking:lobby", "start", {{"queue", "ranked"}});
    auto found = b.Send("matchmaking:lobby", "start", {{"queue", "ranked"}});
    auto id    = PushOf(found, "match_found");
    EXPECT_TRUE(id.has_value());
    if (!id) return Json();
    std::string session = "matchmaking:" + (*id)["id"].get<std::string>();
    a.client->Take();
    a.Join(session);
    auto ready = b.Join(session);
    auto game  = PushOf(ready, "match_ready");
    EXPECT_TRUE(game.has_value());
    auto other = PushOf(a.client->Take(), "match_ready");
    EXPECT_EQ(other, game);
    return game ? (*game)["match"] : Json();
  }

  // Orders the two so that the first plays White.
  void ByColour(Json game, Online*& white, Online*& black, Online& a, Online& b) {
    white = game["white_player"]["uid"] == a.uid ? &a : &b;
    black = white == &a ? &b : &a;
  }

  // A ranked game joined by both, ready to play.
  struct Table {
    std::string topic;
    Online*     white = nullptr;
    Online*     black = nullptr;
    Shadow      shadow;
    Online&     ToMove() { return shadow.turn() == eColor_White ? *white : *black; }
    Online&     Waiting() { return shadow.turn() == eColor_White ? *black : *white; }
  };
  Table Start(Online& a, Online& b) {
    Table t;
    Json  game = Ranked(a, b);
    t.topic    = "matches:" + game["id"].get<std::string>();
    ByColour(game, t.white, t.black, a, b);
    t.white->Join(t.topic);
    auto ready = t.black->Join(t.topic);
    EXPECT_TRUE(PushOf(ready, "game_ready"));
    EXPECT_TRUE(PushOf(t.white->client->Take(), "game_ready"));
    return t;
  }
  // The side to move plays its n-th legal move; returns what the mover received.
  std::vector<Json> PlayOne(Table& t, std::size_t n = 0) {
    auto move = t.shadow.Move(n);
    auto out  = t.ToMove().Send(t.topic, "play", {{"blocks", move}});
    EXPECT_EQ(ReplyOf(out)["status"], "ok") << ReplyOf(out);
    t.shadow.Apply(move);
    return out;
  }
};

}  // namespace servertest
