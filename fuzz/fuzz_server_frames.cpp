// The whole server minus the network, fed by three players' sockets. Each input line is one
// step:
//   "<d> <frame>"  socket d (0-2) sends the text frame; "$P" becomes its own profile id,
//                  "$Q" the next player's, "$G" the newest game id, "$S" the newest
//                  matchmaking session id
//   "L<d><n>"      socket d plays the n-th legal move of the newest game
//   "T<seconds>"   the clock moves on
//   "C<d>"         socket d closes; the same player connects again
// After every step the books must balance: no negative coins, every coin accounted for
// (start coins, rewards and adverts in; entry costs held by unfinished games), no game
// against oneself, and a move accepted only from the side to move. At the end every
// player leaves and, a day later, nothing may still be running or waiting.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/GameState.h"
#include "rules/zeplogic/zeplogic.h"
#include "server/Log.h"
#include "server/PhoenixSocket.h"
#include "server/Services.h"
#include "tests/server/ManualScheduler.h"

namespace {

using server::Json;

// Each input gets a fresh World, with its own services, manual clock and three guest accounts; its
// lines run through Step, and Finish closes it down. Frames from the server come back through the
// callback set in Connect, which stores them and notes new ids for later lines. Send reads the
// replies to its own frame and adds granted coins to credited_, the ledger that Check compares
// with the balances after each step. A failed check ends in Broken, whose abort makes the fuzzer
// report the input.
constexpr std::int64_t kT0        = 1'700'000'000;
constexpr int          kSockets   = 3;
// Lines past this limit are ignored, but Finish still runs.
constexpr std::size_t  kMaxSteps  = 96;
// Used both as the server's setting and as the amount Send books, so the two cannot drift apart.
constexpr int          kAdReward  = 25;

// Being noreturn, it lets callers use a value right after checking it, as Check does with profile.
[[noreturn]] void Broken(const std::string& what) {
  std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
  std::abort();
}

using Clock = servertest::ManualScheduler;

// The callback in Connect keeps a reference to its Peer, so a Peer must not move while its socket
// lives. The received list carries on across reconnects.
struct Peer {
  server::AccountId                      id = 0;
  std::string                            uid;
  std::unique_ptr<server::PhoenixSocket> socket;
  std::vector<Json>                      received;
};

class World {
 public:
  World() {
    server::ServerSettings s;
    s.dbPath                     = ":memory:";
    s.botTimeBudgetMs            = 1;
    // Equal bounds fix the think time at half a second, which helps an input replay the same way.
    s.botThinkMinMs              = 500;
    s.botThinkMaxMs              = 500;
    s.costs.game.practice.coins  = 0;  // the bot pays nothing in, so nothing it pays out is owed
    s.configuration.videoAds.reward.coins = kAdReward;
    startCoins_                  = s.startingCoins;
    // The settings must be complete by this point. Wall time in seconds is derived from the manual
    // clock, so a "T60" line moves timers and dates together by one minute.
    services_ = std::make_unique<server::Services>(s, clock_, nullptr, [this] { return kT0 + clock_->NowMs() / 1000; });
    for (Peer& p : peers_) {
      p.id  = services_->accounts.CreateGuest().id;
      p.uid = services_->accounts.Profile(p.id)->uid.value();
      Connect(p);
    }
  }

  void Step(std::string_view line) {
    if (line.empty()) return;
    const char op = line[0];
    if (op >= '0' && op <= '9' && line.size() > 1) {
      // Digits above 2 wrap around, so '4' means socket 1. The space after the digit stays in the
      // text, where JSON allows it.
      Send(peers_[(op - '0') % kSockets], Expand(line.substr(1), (op - '0') % kSockets));
    } else if (op == 'T') {
      Advance(Number(line.substr(1)) * 1000);
    } else if (op == 'C' && line.size() > 1) {
      // A char may be negative, and adding 300 keeps the index from going below zero. As 300 is a
      // multiple of kSockets, digits map as before: '2' gives 302 % 3 = 2.
      Peer& p = peers_[(line[1] - '0' + 300) % kSockets];
      p.socket->HandleClosed();
      p.socket.reset();
      Connect(p);
    } else if (op == 'L' && line.size() > 1) {
      PlayLegal(peers_[(line[1] - '0' + 300) % kSockets], Number(line.substr(2)));
    } else {
      // Anything that is no step goes whole to socket 0, including a lone digit.
      Send(peers_[0], Expand(line, 0));
    }
    Check();
  }

  // No Step may follow, because the sockets are gone and Send uses them unchecked. With no sockets
  // Check counts zero joined channels, so it also demands zero members.
  void Finish() {
    for (Peer& p : peers_) {
      p.socket->HandleClosed();
      p.socket.reset();
    }
    Advance(24LL * 3600 * 1000);
    Check();
    if (!services_->accounts.RunningGames().empty()) Broken("a game is still open a day after everyone left");
    if (services_->matches.count() != 0) Broken("a finished game is never forgotten");
    if (services_->rooms.open() != 0) Broken("a room outlives its opener");
    if (services_->matchmaking.queued() != 0) Broken("a ticket outlives its lobby");
    for (const char* prefix : {"global:", "matchmaking:", "rooms:", "matches:", "spectator:"})
      if (services_->registry.Members(prefix) != 0) Broken(std::string("members left under ") + prefix);
  }

 private:
  // Stops at the first character that is not a digit, so "12x" gives 12 and an empty text 0.
  // Capping in each round keeps n * 10 from overflowing on long digit runs.
  static std::int64_t Number(std::string_view digits) {
    std::int64_t n = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') break;
      n = std::min<std::int64_t>(n * 10 + (c - '0'), 100000);
    }
    return n;
  }

  void Connect(Peer& p) {
    p.socket = std::make_unique<server::PhoenixSocket>(services_->registry, server::SocketIdentity{p.id},
                                                       server::SocketLimits{}, [this, &p](std::string text) {
                                                         Json frame = Json::parse(text, nullptr, false);
                                                         if (frame.is_discarded() || !frame.is_array() || frame.size() != 5)
                                                           Broken("the server sent a malformed frame: " + text);
                                                         // Learn has to see the frame before it is moved into
                                                         // received.
                                                         Learn(frame);
                                                         Dump(text);
                                                         p.received.push_back(std::move(frame));
                                                       });
  }

  // With VESK_DUMP_FRAMES=<file>, every frame the server sends is appended to it: the
  // seeds of the client's fuzzer come from there.
  static void Dump(const std::string& text) {
    // The static is set at the first frame, so the file is opened once per process and stays null
    // when the variable is unset.
    static FILE* out = std::getenv("VESK_DUMP_FRAMES") ? std::fopen(std::getenv("VESK_DUMP_FRAMES"), "a") : nullptr;
    if (out) std::fprintf(out, "%s\n", text.c_str());
  }

  // Ids the server hands out, so later lines can name them.
  void Learn(const Json& f) {
    // Connect has already checked that there are five elements, so these indices exist.
    const Json& event = f[3];
    const Json& body  = f[4];
    if (!event.is_string() || !body.is_object()) Broken("frame without event or payload");
    // An id that is missing or not a string leaves the last known one in place.
    auto text = [](const Json& j) -> std::optional<std::string> {
      return j.is_string() ? std::optional(j.get<std::string>()) : std::nullopt;
    };
    if (event == "match_found") {
      if (auto id = text(body.value("id", Json()))) session_ = *id;
    } else if (event == "match_ready" && body.contains("match")) {
      if (auto id = text(body["match"].value("id", Json()))) game_ = *id;
    } else if (event == "rematch_fulfilled") {
      // A rematch is a new game, so "$G" and the L step move on to it.
      if (auto id = text(body.value("game_id", Json()))) game_ = *id;
    }
  }

  std::string Expand(std::string_view raw, int self) const {
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      // Each known letter is skipped by the extra ++i, and continue goes on with the loop. An
      // unknown one falls through and is copied: "$X" stays "$X". For socket 2, "$Q" wraps to
      // player 0.
      if (raw[i] == '$' && i + 1 < raw.size()) {
        switch (raw[i + 1]) {
          case 'P': out += peers_[self].uid; ++i; continue;
          case 'Q': out += peers_[(self + 1) % kSockets].uid; ++i; continue;
          case 'G': out += game_; ++i; continue;
          case 'S': out += session_; ++i; continue;
          default: break;
        }
      }
      out.push_back(raw[i]);
    }
    return out;
  }

  // Whose turn it is in a running game, by profile id, or nothing.
  std::optional<std::string> ToMove(const std::string& gameId) const {
    auto position = services_->matches.Position(gameId);
    if (!position) return std::nullopt;
    // A position alone is not enough: the game must also be live, as the seats' ids come from that
    // list. Even turns are white's, so turn 0 gives white and turn 1 black.
    for (const auto& g : services_->matches.LiveGames())
      if (g.id == gameId) {
        const int turn = (*position)["turn"].get<int>();
        return (turn % 2 == 0 ? g.whitePlayer.uid : g.blackPlayer.uid).value_or("");
      }
    return std::nullopt;
  }

  void Send(Peer& p, const std::string& text) {
    // A move accepted from anyone but the side to move plays another player's seat.
    Json        frame    = Json::parse(text, nullptr, false);
    std::string playIn;
    // This parsed copy serves only the checks below; the server gets the original text, even when
    // it is not JSON.
    if (!frame.is_discarded() && frame.is_array() && frame.size() == 5 && frame[3] == "play" && frame[2].is_string()) {
      const std::string& topic = frame[2].get_ref<const std::string&>();
      // "matches:" has 8 characters, so "matches:g7" leaves "g7".
      if (topic.rfind("matches:", 0) == 0) playIn = topic.substr(8);
    }
    // Must be read before HandleText, because an accepted move changes whose turn it is.
    std::optional<std::string> mover = playIn.empty() ? std::nullopt : ToMove(playIn);
    const std::size_t          seen  = p.received.size();
    p.socket->HandleText(text);
    for (std::size_t i = seen; i < p.received.size(); ++i) {
      const Json& f = p.received[i];
      // A reply belongs to this frame when ref and topic both agree. The array and size tests come
      // first so that frame[1] and frame[2] exist.
      if (f[3] != "phx_reply" || !frame.is_array() || frame.size() != 5 || f[1] != frame[1] || f[2] != frame[2]) continue;
      const Json& reply = f[4];
      if (!reply.is_object() || !reply.contains("status")) Broken("a reply without status");
      if (reply["status"] != "ok") continue;
      const Json& response = reply.value("response", Json::object());
      if (frame[3] == "claim_daily_reward" && response.contains("coins")) {
        if (!response["coins"].is_number_integer() || response["coins"].get<std::int64_t>() < 0)
          Broken("a daily reward that is not a count of coins");
        // The size of the daily reward is known only from the reply, whereas an advert has the
        // fixed kAdReward.
        credited_ += response["coins"].get<std::int64_t>();
      }
      if (frame[3] == "watched_video_ad" && response.value("credited", false)) credited_ += kAdReward;
      // Having no mover counts as broken too: an unknown or finished game must not accept a play.
      if (!playIn.empty() && (!mover || *mover != p.uid)) Broken("a move accepted from a player not to move");
    }
  }

  // Takes the legal moves from the server's current position, so an input can get far into a game
  // without spelling out moves. The player need not be the one to move; sending through Send then
  // tests the turn rule.
  void PlayLegal(Peer& p, std::int64_t n) {
    auto position = services_->matches.Position(game_);
    if (!position) return;
    GameState::Serialized s = GameState::Serialized::FromJson(nlohmann::json::parse(position->dump()));
    ZKGameState state{};
    state.board  = ZKBoard{s.board.whitePieces, s.board.blackPieces, s.board.kingPieces};
    state.mode   = ZKGameMode{eGameType_Online, eColor_White, 0};
    state.status = static_cast<eGameStatus>(s.status);
    state.turn   = s.turn;
    ZKMoveList* list = ZKGameState_calculateMoves(&state, nullptr);
    std::vector<ZKMove> moves;
    // The moves are copied out because freeing the list ends the life of its nodes.
    for (ZKMoveNode* node = list ? list->head : nullptr; node; node = node->link) moves.push_back(node->move);
    ZKMoveList_free(list);
    if (moves.empty()) return;
    // The empty case has returned already, so the modulo is valid; n = 7 with 3 moves picks index
    // 1.
    const ZKMove& m = moves[static_cast<std::size_t>(n) % moves.size()];
    Json blocks = Json::array();
    for (int i = 0; i < m.length; ++i) blocks.push_back(m.blocks[i]);
    Send(p, Json::array({"m", "p", "matches:" + game_, "play", {{"blocks", blocks}}}).dump());
  }

  void Advance(std::int64_t ms) {
    // A false result is taken to mean that timers keep setting new ones without end.
    if (!clock_->Advance(server::Millis(ms), 100000)) Broken("timers never settle");
  }

  void Check() {
    std::int64_t total = 0;
    for (const Peer& p : peers_) {
      auto profile = services_->accounts.Profile(p.id);
      if (!profile) Broken("an account vanished from the store");
      if (profile->coins < 0) Broken("negative coins");
      total += profile->coins;
    }
    std::int64_t held = 0;
    for (const auto& g : services_->accounts.RunningGames()) {
      // A seat with account 0 has paid nothing in. With a cost of 50 and two accounts seated, the
      // players' total falls by 100 and held rises by 100, leaving the sum unchanged.
      if (g.white != 0) held += g.cost;
      if (g.black != 0) held += g.cost;
    }
    if (total + held != kSockets * std::int64_t{startCoins_} + credited_)
      Broken("coins out of balance: " + std::to_string(total) + " held by players, " + std::to_string(held) +
             " in games, " + std::to_string(credited_) + " credited");
    for (const auto& g : services_->matches.LiveGames())
      if (!g.whitePlayer.uid || g.whitePlayer.uid == g.blackPlayer.uid) Broken("a game against oneself");
    int joined = 0;
    for (const Peer& p : peers_)
      if (p.socket) joined += static_cast<int>(p.socket->channelCount());
    int members = 0;
    // Compares the registry's view with the sockets' own. A new topic prefix has to be added both
    // here and in Finish, or its channels would count as joined but not as members.
    for (const char* prefix : {"global:", "matchmaking:", "rooms:", "matches:", "spectator:"}) {
      if (services_->registry.Members(prefix) < 0) Broken("negative member count");
      members += services_->registry.Members(prefix);
    }
    if (members != joined) Broken("member counts differ from the joined channels");
  }

  // Declaration order matters: the clock exists before the services that use it, and the sockets
  // in peers_ are destroyed before the services they refer to.
  std::shared_ptr<Clock>            clock_ = std::make_shared<Clock>();
  std::unique_ptr<server::Services> services_;
  Peer                              peers_[kSockets];
  std::string                       game_, session_;
  std::int64_t                      credited_   = 0;
  int                               startCoins_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  server::SetLogLevel(server::LogLevel::Error);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 16 * 1024) return 0;
  World world;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t      steps = 0;
  while (!input.empty() && steps++ < kMaxSteps) {
    const std::size_t end = input.find('\n');
    // Without a final newline, end is npos and substr takes the rest; the next line then empties
    // the input.
    world.Step(input.substr(0, end));
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  }
  world.Finish();
  return 0;
}
