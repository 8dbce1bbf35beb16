/*
 * Referees two-player online games from creation to settled result, keeping the board, turn clock,
 * draw offer and rematch state in memory. Matches takes the entry costs, creates a Match and files
 * it by id; joining the game's topic yields a MatchChannel, which passes socket events on with the
 * seat fixed at join time. Moves from a player or the bot are validated, go through Apply, and
 * lead to End or the next StartTurn. End works out coins and ratings, hands them to the store and
 * tells both sides. A finished game stays for a while so that late joiners get the result and a
 * rematch can be agreed.
 */
#include "server/Matches.h"

#include "server/Log.h"
#include "server/Text.h"
#include "server/Token.h"

#include "net/records/Chat.h"
#include "net/records/GameResult.h"
#include "rules/GameState.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace server {

namespace {
enum Code {
  BackendDomain           = 0,
  Game_InsufficientFunds  = 301,
  Game_RematchUnavailable = 302,
  Game_NotFound           = 303,
};

// White is seat 0 and black seat 1. Code below relies on there being just these two indexes, so
// that 1 - seat is the opponent.
int SeatOf(eColor color) { return color == eColor_Black ? 1 : 0; }

// Cuts blanks from both ends: for "  hi " first is 2 and last is 3, so two characters from index 2
// remain. A text of blanks alone gives an empty string, which ChatLine refuses.
std::string Trim(const std::string& text) {
  auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}
}  // namespace

class MatchChannel;

// Must be owned by a shared_ptr, because the timer and bot callbacks call shared_from_this. That
// is why Create calls StartGrace after make_shared instead of the constructor doing it.
class Match : public std::enable_shared_from_this<Match> {
 public:
  struct Seat {
    explicit Seat(Scheduler& s) : grace(s) {}
    AccountId               id = 0;  // 0: the server's bot
    QXNetwork::Player       player;
    // Not owned. A channel enters itself in Joined and takes itself out in Left from its
    // destructor, so the pointers here are live; one player may have several open.
    std::set<MatchChannel*> channels;
    bool                    rematch = false;
    // Empty until End fills it; then sent to a player who joins late and checked by Rematch.
    std::optional<QXNetwork::GameResult> result;
    // Counts down while a human seat has no channel in an unfinished game.
    Timer                   grace;
    bool human() const { return id != 0; }
    // The bot has no channel and counts as present from the start, so a game against it waits for
    // the human alone.
    bool present() const { return !human() || !channels.empty(); }
  };

  Match(Matches& hub, QXNetwork::Game game, GameKind kind, const MatchRequest& request);
  ~Match() = default;

  const QXNetwork::Game& game() const { return game_; }
  bool                   running() const { return !ended_; }
  Json                   Position() const { return QXNetwork::ToOrdered(GameState::Serialized::Of(state_).ToJson()); }
  int                    SeatOfAccount(AccountId id) const;

  void StartGrace();
  void Joined(MatchChannel* channel, int seat);
  void Left(MatchChannel* channel, int seat);
  Json Handle(int seat, MatchChannel* from, const std::string& event, const Json& payload);

 private:
  Json Play(int seat, MatchChannel* from, const Json& payload);
  Json Tie(int seat);
  Json Rematch(int seat);
  Json ChatLine(int seat, const Json& payload);

  void StartTurn();
  void BotTurn();
  // The move must already have passed validation against state_; a refusal by the engine at this
  // point throws.
  void Apply(const ZKMove& move);
  // winner: seat index, or -1 for a draw; `scored` false for a game that ends as no contest.
  void End(int winner, const std::string& why, bool scored = true);
  void PushSeat(int seat, const std::string& event, const Json& payload, Delivery delivery = Delivery::Always);
  void PushBoth(const std::string& event, const Json& payload, Delivery delivery = Delivery::Always);
  void MaybeForget();

  Matches&            hub_;
  QXNetwork::Game     game_;
  GameKind            kind_;
  int                 timeLimitS_;
  std::string         name_;
  std::array<Seat, 2> seats_;
  ZKGameState         state_{};
  // ready_ turns true once both seats are present and stays so through later drops. rematchDone_
  // closes the one rematch this game can lead to, whether it was started, failed or became
  // impossible.
  bool                ready_ = false, ended_ = false, rematchDone_ = false;
  // Seat with an open draw offer, or -1 for none.
  int                 tieOfferBy_ = -1;
  Timer               turnTimer_, keepTimer_;
};

// Ties one joined socket to a seat. It shares ownership of the Match, so the game outlives its
// removal from the hub for as long as a channel still refers to it.
class MatchChannel final : public Channel {
 public:
  MatchChannel(std::shared_ptr<Match> match, int seat, std::shared_ptr<ChannelOutlet> outlet)
      : match_(std::move(match)), seat_(seat), outlet_(std::move(outlet)) {}
  // match_ is still held while this runs, so Left may drop the hub's reference without destroying
  // the game under its own feet.
  ~MatchChannel() override { match_->Left(this, seat_); }
  void AfterJoin() override { match_->Joined(this, seat_); }
  Json HandleIn(const std::string& event, const Json& payload) override {
    // Keep the game alive for the length of the call, even if it is forgotten meanwhile.
    auto match = match_;
    return match->Handle(seat_, this, event, payload);
  }
  ChannelOutlet& outlet() { return *outlet_; }

 private:
  std::shared_ptr<Match>         match_;
  int                            seat_;
  std::shared_ptr<ChannelOutlet> outlet_;
};

Match::Match(Matches& hub, QXNetwork::Game game, GameKind kind, const MatchRequest& request)
    : hub_(hub),
      game_(std::move(game)),
      kind_(kind),
      timeLimitS_(request.timeLimitS),
      name_(request.name),
      seats_{Seat(hub.scheduler_), Seat(hub.scheduler_)},
      turnTimer_(hub.scheduler_),
      keepTimer_(hub.scheduler_) {
  seats_[0].id     = request.white;
  seats_[0].player = game_.whitePlayer;
  seats_[1].id     = request.black;
  seats_[1].player = game_.blackPlayer;
  // The engine's field has 16 bits, so the limit is clamped instead of wrapping: 70000 becomes
  // 65535, not 4464.
  ZKGameMode mode{eGameType_Online, eColor_White, static_cast<uint16_t>(std::clamp(timeLimitS_, 0, 65535))};
  ZKGameState* start = ZKGameState_new(&mode, nullptr);
  if (!start) throw std::runtime_error("the rules engine refused a new game");
  state_ = *start;
  ZKGameState_delete(start);
}

// Bot seats are skipped, so id 0 matches no seat. The result of -1 is what makes Join refuse an
// outsider.
int Match::SeatOfAccount(AccountId id) const {
  for (int i = 0; i < 2; ++i)
    if (seats_[i].human() && seats_[i].id == id) return i;
  return -1;
}

// Create calls this while both seats are empty, and Left when a seat loses its last channel. A
// countdown already pending is left alone, so the other player's coming and going does not extend
// it.
void Match::StartGrace() {
  // A player who never comes to the game loses it like one who leaves.
  for (int i = 0; i < 2; ++i)
    if (seats_[i].human() && seats_[i].channels.empty() && !seats_[i].grace.pending())
      seats_[i].grace.Start(Millis(1000LL * hub_.accounts_.settings().disconnectGraceS), [this, i] {
        // End can make the hub drop its reference; this one keeps the Match alive until the
        // callback returns.
        auto keep = shared_from_this();
        if (ended_ || !seats_[i].channels.empty()) return;
        Seat& other = seats_[1 - i];
        // Nobody came: no contest rather than a win for an absent player.
        if (!ready_ && !other.present()) return End(-1, "nobody joined", false);
        // Reached when the game had begun or the opponent is there. A human who never joins a game
        // against the bot therefore loses it, since the bot is present.
        End(1 - i, "disconnected");
      });
}

void Match::Joined(MatchChannel* channel, int seat) {
  Seat& s = seats_[seat];
  s.channels.insert(channel);
  s.grace.Stop();
  // After the end a joiner gets just the stored result, and on this channel alone, since the
  // others had it when the game ended.
  if (ended_) {
    if (s.result) channel->outlet().Push("game_ended", {{"result", QXNetwork::ToJson(*s.result)}});
    return;
  }
  if (!ready_) {
    if (!seats_[0].present() || !seats_[1].present()) return;
    // game_ready must go out before StartTurn, which may set the bot thinking; otherwise an
    // on_play could reach a client that has not yet been told the game began.
    ready_ = true;
    PushBoth("game_ready", Json::object());
    StartTurn();
    return;
  }
  // Back after a drop: the whole position, then play on.
  channel->outlet().Push("game_ready", Json::object());
  channel->outlet().Push("on_game_state", Position());
}

// Runs from the channel's destructor. While the player has another channel open nothing changes;
// with the last one gone, an unfinished game starts the grace countdown and a finished one gives
// up its rematch.
void Match::Left(MatchChannel* channel, int seat) {
  Seat& s = seats_[seat];
  s.channels.erase(channel);
  if (!s.channels.empty()) return;
  if (!ended_) {
    StartGrace();
    return;
  }
  Seat& other = seats_[1 - seat];
  if (other.rematch && !rematchDone_) {
    // Set before the push, because a push can drop the opponent's channels and so re-enter Left,
    // which must then find the rematch closed.
    rematchDone_ = true;
    PushSeat(1 - seat, "rematch_failed", Json::object());
  }
  rematchDone_ = true;  // the opponent is gone: nobody to play again
  MaybeForget();
}

// Drops a finished game once nobody is connected. The hub's reference may go here, so whoever
// leads to this call must hold one of its own, as the channels and callbacks do.
void Match::MaybeForget() {
  if (ended_ && !seats_[0].channels.size() && !seats_[1].channels.size()) hub_.Remove(game_.id.value_or(""));
}

// The seat comes from the channel, not the payload, so a client cannot act for its opponent. The
// returned value answers the sender, while news for the players travels as pushes. A position can
// be asked for at any stage, even before the start or after the end.
Json Match::Handle(int seat, MatchChannel* from, const std::string& event, const Json& payload) {
  if (event == "play") return Play(seat, from, payload);
  if (event == "game_state") {
    from->outlet().Push("on_game_state", Position());
    return OkReply();
  }
  if (event == "chat") return ChatLine(seat, payload);
  if (event == "tie") return Tie(seat);
  if (event == "surrender") {
    if (!ready_ || ended_) return ErrorReply(BackendDomain, "game not running");
    End(1 - seat, "surrender");
    return OkReply();
  }
  if (event == "rematch") return Rematch(seat);
  return ErrorReply(BackendDomain, "unknown event");
}

// Checks run from cheap to costly: game running, sender's turn, shape of the payload, then
// legality by the engine. The board is untouched until Apply.
Json Match::Play(int seat, MatchChannel* from, const Json& payload) {
  if (!ready_ || ended_) return ErrorReply(BackendDomain, "game not running");
  if (SeatOf(ZKGameState_turnColor(&state_)) != seat) return ErrorReply(BackendDomain, "not your turn");
  auto blocks = payload.find("blocks");
  ZKMove move{};
  // A move names at least a start and a target square. The upper bound keeps the loop below within
  // the fixed blocks array.
  bool   wellFormed = blocks != payload.end() && blocks->is_array() && blocks->size() >= 2 &&
                    blocks->size() <= ZK_MOVE_MAX_BLOCKS;
  if (wellFormed)
    for (const Json& b : *blocks) {
      // The range is tested on 64 bits before narrowing, since 4294967301 cut to 32 bits would
      // pass as square 5. Fractions and strings fail the integer test.
      if (!b.is_number_integer() || b.get<std::int64_t>() < 0 || b.get<std::int64_t>() > 63) {
        wellFormed = false;
        break;
      }
      move.blocks[move.length++] = b.get<int32_t>();
    }
  if (!wellFormed) return ErrorReply(BackendDomain, "malformed move");
  if (!ZKGameState_validateMove(&state_, &move, nullptr)) {
    // The sender's board is out of step with ours: send it the real one.
    from->outlet().Push("on_game_state", Position());
    return ErrorReply(BackendDomain, "illegal move");
  }
  Apply(move);
  return OkReply();
}

void Match::Apply(const ZKMove& move) {
  // Read before the move is applied, because afterwards the turn colour may belong to the other
  // side.
  const int mover = SeatOf(ZKGameState_turnColor(&state_));
  if (ZKGameState_applyMove(&state_, &move) != ZK_OK) throw std::logic_error("validated move refused");
  Json wire = {{"move", {{"blocks", Json(std::vector<int32_t>(move.blocks, move.blocks + move.length))}}}};
  PushBoth("on_play", wire);
  if (hub_.observer_) hub_.observer_->GamePlayed(*game_.id, wire);
  // An open draw offer is declined by the other side playing on.
  if (tieOfferBy_ == 1 - mover) {
    tieOfferBy_ = -1;
    PushBoth("tie_declined", Json::object());
  }
  // A win found here belongs to the side that just moved, as the opponent is the one left without
  // a reply.
  if (state_.status == eGameStatus_Winner) return End(mover, "no moves left");
  if (state_.status == eGameStatus_Tie) return End(-1, "draw rule");
  StartTurn();
}

// Gives the side to move a new deadline. toMove is captured because it names the loser if the time
// runs out: seat 0 failing to move makes seat 1 the winner.
void Match::StartTurn() {
  const int toMove = SeatOf(ZKGameState_turnColor(&state_));
  // Without a time limit the side that stops moving still loses, after a long while.
  const bool timed = timeLimitS_ > 0;
  turnTimer_.Start(Millis(1000LL * (timed ? timeLimitS_ : hub_.accounts_.settings().inactiveTurnS)), [this, toMove, timed] {
    auto keep = shared_from_this();
    if (!ended_) End(1 - toMove, timed ? "time" : "inactive");
  });
  // Comes after the timer is set: were the bot to answer at once, Apply would start the next
  // turn's timer, and this turn's must not replace it.
  if (!seats_[toMove].human()) BotTurn();
}

void Match::BotTurn() {
  // A weak pointer, so a search in progress does not keep a forgotten game in memory.
  std::weak_ptr<Match> weak = shared_from_this();
  // Marks the position the bot was asked about. An answer that arrives when the turn number has
  // changed, or the game is over, is dropped.
  const int32_t        ply  = state_.turn;
  hub_.bot_.Think(state_, [weak, ply](std::optional<std::vector<int>> squares) {
    auto self = weak.lock();
    if (!self || self->ended_ || self->state_.turn != ply) return;
    ZKMove move{};
    // Squares beyond the array's capacity are left out, and the result still has to pass
    // validation like a player's move.
    if (squares)
      for (int sq : *squares)
        if (move.length < ZK_MOVE_MAX_BLOCKS) move.blocks[move.length++] = sq;
    if (!squares || !ZKGameState_validateMove(&self->state_, &move, nullptr)) {
      Log(LogLevel::Error, "server bot found no legal move");
      // The bot is the side to move here, so the opponent wins: a failing black bot is seat 1,
      // which gives End(0).
      return self->End(1 - SeatOf(ZKGameState_turnColor(&self->state_)), "bot failed");
    }
    self->Apply(move);
  });
}

// One event serves for offering and accepting: it accepts if the opponent's offer is open, and
// otherwise records an offer. Repeating one's own offer succeeds without telling the opponent
// again.
Json Match::Tie(int seat) {
  if (!ready_ || ended_) return ErrorReply(BackendDomain, "game not running");
  if (tieOfferBy_ == 1 - seat) {
    End(-1, "draw agreed");
    return OkReply();
  }
  if (tieOfferBy_ == seat) return OkReply();
  // Stays open until the opponent accepts or makes a move, or the game ends.
  tieOfferBy_ = seat;
  PushSeat(1 - seat, "tie_proposed", Json::object());
  return OkReply();
}

// Chat works before the start and after the end too. The rate limit is tried last, so a line
// refused for its content does not use up the sender's allowance.
Json Match::ChatLine(int seat, const Json& payload) {
  auto message = payload.find("message");
  if (message == payload.end() || !message->is_string()) return ErrorReply(BackendDomain, "message missing");
  std::string text = Trim(message->get<std::string>());
  if (text.empty()) return ErrorReply(BackendDomain, "empty message");
  // Counted in code points, not bytes, so the limit is the same for accented or non-Latin text.
  if (CodePoints(text) > static_cast<std::size_t>(hub_.accounts_.settings().maxChatLength))
    return ErrorReply(BackendDomain, "message too long");
  if (auto problem = ShownTextProblem(text)) return ErrorReply(BackendDomain, "message " + std::string(*problem));
  // Keyed by account, so one allowance covers all of the sender's games.
  const std::string who = std::to_string(seats_[seat].id);
  if (!hub_.chat_.TryTake(who)) {
    std::int64_t waitMs = hub_.chat_.WaitMs(who);
    // Seconds are rounded up, so that waiting as told is enough: 1200 ms gives (1200 + 999) / 1000
    // = 2 s, and 1000 ms gives 1 s.
    return ErrorReply(BackendDomain, "too many messages, wait " + std::to_string((waitMs + 999) / 1000) + " s",
                      {{"retry_after_ms", waitMs}});
  }
  QXNetwork::ChatEntry entry;
  entry.Chat.Message   = std::move(text);
  entry.Chat.Timestamp = QXNetwork::DateTime{std::chrono::sys_seconds(std::chrono::seconds(hub_.accounts_.now()))};
  entry.Player         = seats_[seat].player;  // from the socket's seat, never from the payload
  PushBoth("on_chat", QXNetwork::ToJson(entry), Delivery::IfRoom);
  return OkReply();
}

// The first human to ask is noted and the opponent is told; the opponent's own request then
// creates the game. Against the bot one request is enough.
Json Match::Rematch(int seat) {
  if (!ended_) return ErrorReply(Game_RematchUnavailable, "game still running");
  Seat& self  = seats_[seat];
  Seat& other = seats_[1 - seat];
  if (rematchDone_ || !other.present() || !self.result || !self.result->rematchAvailable)
    return ErrorReply(Game_RematchUnavailable, "rematch unavailable");
  const int cost    = hub_.CostOf(kind_);
  auto      profile = hub_.accounts_.Profile(self.id);
  // Spares the opponent a request the asker cannot pay for. No coins move here; Create takes them
  // from both sides, and can still refuse.
  if (!profile || profile->coins < cost) return ErrorReply(Game_InsufficientFunds, "not enough coins");
  self.rematch = true;
  if (other.human() && !other.rematch) {
    PushSeat(1 - seat, "rematch_requested", Json::object());
    return OkReply();
  }
  // Closed before Create, so this game starts at most one rematch, and a failed attempt is not
  // repeated.
  rematchDone_ = true;
  // Same colours: the clients start the next game with the same players on the same sides.
  MatchRequest next{kind_, seats_[0].id, seats_[1].id, timeLimitS_, name_};
  auto         game = hub_.Create(next);
  if (!game) {
    PushBoth("rematch_failed", Json::object());
    return OkReply();
  }
  PushBoth("rematch_fulfilled", {{"game_id", *game->id}});
  return OkReply();
}

// Every ending comes through here, and the first one counts. Callers must hold a reference to the
// Match, since MaybeForget at the end may release the hub's.
void Match::End(int winner, const std::string& why, bool scored) {
  if (ended_) return;
  // Set ahead of the pushes, because a socket dropped by a push re-enters Left, which must see a
  // finished game and not start a grace countdown.
  ended_ = true;
  turnTimer_.Stop();
  for (Seat& s : seats_) s.grace.Stop();
  tieOfferBy_ = -1;

  const int cost = hub_.CostOf(kind_);
  std::array<std::optional<Glicko>, 2> before{}, after{};
  bool rated = scored && kind_ == GameKind::Ranked && seats_[0].human() && seats_[1].human();
  if (rated) {
    try {
      // The same two players change each other's ratings once a day, so a pair cannot farm them.
      rated = hub_.accounts_.RatingsCountBetween(seats_[0].id, seats_[1].id);
      if (!rated) Log(LogLevel::Info, "game " + game_.id.value_or("") + " ends unrated: the pair already played a rated game today");
      for (int i = 0; rated && i < 2; ++i) before[i] = hub_.accounts_.Rating(seats_[i].id);
    } catch (const std::exception& e) {
      Log(LogLevel::Error, "ratings of game " + game_.id.value_or("") + " unreadable, it ends unrated: " + e.what());
      before = {};
    }
    // Needs both old ratings. If one could not be read, after stays empty for both seats, so
    // neither rating changes.
    if (before[0] && before[1])
      for (int i = 0; i < 2; ++i) {
        // With winner 0, seat 0 scores 1.0 and seat 1 scores 0.0; a draw gives 0.5 to both.
        double score = winner < 0 ? 0.5 : winner == i ? 1.0 : 0.0;
        // Uses the opponent's rating from before the game, so the order in which the seats are
        // worked out makes no difference.
        after[i]     = Glicko2Update(*before[i], {GlickoGame{*before[1 - i], score}});
      }
  }
  std::vector<SeatSettlement> settle;
  std::array<QXNetwork::GameResult, 2> results{};
  for (int i = 0; i < 2; ++i) {
    SeatSettlement s;
    s.id     = seats_[i].id;
    // The entry cost was already taken at the start. At a cost of 10, a draw or no contest pays
    // back 10, a win pays 20 and a loss 0, which makes the deltas below 0, +10 and -10.
    s.coins  = !scored ? cost : winner < 0 ? cost : winner == i ? 2 * cost : 0;
    s.rating = after[i];
    s.won    = scored && winner == i;
    s.lost   = scored && winner == 1 - i;
    settle.push_back(s);
    auto& r       = results[i];
    r.rawStatus   = !scored ? "error" : winner < 0 ? "draw" : winner == i ? "won" : "lost";
    r.coinsDelta  = s.coins - cost;
    // Each rating is rounded before subtracting, so the delta agrees with the whole numbers:
    // 1500.4 to 1512.6 gives 1513 - 1500 = 13, where rounding the difference would give 12.
    r.ratingDelta = after[i] && before[i] ? static_cast<int>(std::lround(after[i]->rating) - std::lround(before[i]->rating)) : 0;
    // Someone who lost by disconnecting has no channel, so that ending offers no rematch to either
    // side.
    r.rematchAvailable = scored && seats_[1 - i].present() && seats_[i].present();
  }
  // Settled before the players hear the result. A store failure is caught inside and retried, so
  // it does not hold up the pushes below.
  hub_.Settle(*game_.id, std::move(settle), why);
  rematchDone_ = !results[0].rematchAvailable || !results[1].rematchAvailable;
  for (int i = 0; i < 2; ++i) {
    // Stored before the push, so a player missing the push still gets the result on joining again.
    seats_[i].result = results[i];
    PushSeat(i, "game_ended", {{"result", QXNetwork::ToJson(results[i])}});
  }
  if (hub_.observer_)
    hub_.observer_->GameEnded(*game_.id, winner < 0 ? "draw" : winner == 0 ? "white_player" : "black_player");
  if (rated) {
    try {
      hub_.accounts_.RefreshLeaderboard();
    } catch (const std::exception& e) {
      Log(LogLevel::Error, std::string("leaderboard refresh failed: ") + e.what());
    }
  }
  // The callback gets its own copy of the id and a pointer to the hub. Holding a shared pointer to
  // the Match in its own timer would make the game keep itself alive.
  std::string id = *game_.id;
  keepTimer_.Start(Millis(1000LL * hub_.accounts_.settings().finishedGameKeepS), [hub = &hub_, id] { hub->Remove(id); });
  MaybeForget();
}

void Match::PushSeat(int seat, const std::string& event, const Json& payload, Delivery delivery) {
  // Copied: a push may fail a socket, which drops its channels.
  std::vector<MatchChannel*> targets(seats_[seat].channels.begin(), seats_[seat].channels.end());
  // A channel destroyed by an earlier push has already left the set. The lookup compares the
  // pointer without following it, so a dead one is skipped.
  for (MatchChannel* c : targets)
    if (seats_[seat].channels.count(c)) c->outlet().Push(event, payload, delivery);
}

void Match::PushBoth(const std::string& event, const Json& payload, Delivery delivery) {
  PushSeat(0, event, payload, delivery);
  PushSeat(1, event, payload, delivery);
}

// The chat setting is per minute and is divided by 60.0 to get a rate per second: 30 lines a
// minute become 0.5, which integer division would turn into 0.
Matches::Matches(Accounts& accounts, ChannelRegistry& registry, Scheduler& scheduler, ServerBot& bot)
    : accounts_(accounts), scheduler_(scheduler), bot_(bot),
      chat_(scheduler, RateRule{static_cast<double>(accounts.settings().chatBurst), accounts.settings().chatLinesPerMinute / 60.0}) {
  registry.Register(kPrefix, [this](const JoinRequest& request) { return Join(request); });
}

Matches::~Matches() = default;

// Kinds other than Ranked and Practice pay the room price. A negative setting counts as 0, so that
// entering a game cannot hand out coins.
int Matches::CostOf(GameKind kind) const {
  const auto& costs = accounts_.settings().costs.game;
  return std::max(0, kind == GameKind::Ranked ? costs.ranked.coins : kind == GameKind::Practice ? costs.practice.coins
                                                                                                : costs.room.coins);
}

std::optional<QXNetwork::Game> Matches::Create(const MatchRequest& request) {
  auto playerOf = [this](AccountId id) { return id == 0 ? std::optional(bot_.Player()) : accounts_.PlayerOf(id); };
  auto white = playerOf(request.white), black = playerOf(request.black);
  // Refuses an account that cannot be found and a game of the bot against itself.
  if (!white || !black || (request.white == 0 && request.black == 0)) return std::nullopt;
  QXNetwork::Game game;
  game.id          = RandomUid();
  game.name        = request.name;
  game.cost.coins  = CostOf(request.kind);
  game.timeLimit   = request.timeLimitS;
  game.whitePlayer = *white;
  game.blackPlayer = *black;
  RunningGame record{*game.id, request.kind, request.white, request.black, game.cost.coins, accounts_.now()};
  // Entry costs are taken before any Match exists, so a refusal leaves nothing to undo in memory.
  if (!accounts_.StartGame(record)) return std::nullopt;
  auto match = std::make_shared<Match>(*this, game, request.kind, request);
  games_[*game.id] = match;
  order_.push_back(*game.id);
  match->StartGrace();
  if (observer_) observer_->GameAdded(game);
  return game;
}

// Treats every game the store lists as running as abandoned, so it must run before Create opens
// any; a live game would be refunded while still being played.
int Matches::SettleInterrupted() {
  int settled = 0;
  for (const RunningGame& g : accounts_.RunningGames()) {
    // Pays back the cost recorded with the game, not today's setting, so a price change in between
    // does not alter the refund.
    std::vector<SeatSettlement> refund{{g.white, g.cost, std::nullopt, false, false},
                                       {g.black, g.cost, std::nullopt, false, false}};
    if (!accounts_.SettleGame(g.id, refund, "interrupted")) continue;
    ++settled;
    Log(LogLevel::Info, "game " + g.id + " left open by the last run ends as no contest; " + std::to_string(g.cost) +
                            " coins back to each player");
  }
  return settled;
}

// The result stands for the players at once; the store gets it as soon as it takes writes
// again. A restart before that refunds the game, as for any game left open.
void Matches::Settle(const std::string& gameId, std::vector<SeatSettlement> seats, const std::string& why) {
  try {
    if (!accounts_.SettleGame(gameId, seats, why)) Log(LogLevel::Error, "game " + gameId + " was already settled");
    else Log(LogLevel::Info, "game " + gameId + " settled: " + why);
  } catch (const std::exception& e) {
    Log(LogLevel::Error, "settling game " + gameId + " failed, retrying: " + e.what());
    unsettled_.push_back(Unsettled{gameId, std::move(seats), why});
    // One timer serves the whole queue; a result added while it is pending waits for the same
    // retry.
    if (!settleRetry_.pending()) settleRetry_.Start(kSettleRetry, [this] { RetrySettlements(); });
  }
}

// Works from the oldest result on. An entry is removed after its call returns without throwing;
// the first exception leaves it and the rest queued and starts the timer again.
void Matches::RetrySettlements() {
  while (!unsettled_.empty()) {
    Unsettled& u = unsettled_.front();
    try {
      accounts_.SettleGame(u.gameId, u.seats, u.why);
      Log(LogLevel::Info, "game " + u.gameId + " settled after the store came back");
    } catch (const std::exception& e) {
      Log(LogLevel::Error, "settling game " + u.gameId + " failed again: " + e.what());
      settleRetry_.Start(kSettleRetry, [this] { RetrySettlements(); });
      return;
    }
    unsettled_.pop_front();
  }
}

// Unknown ids are ignored, as a game may be removed when its last player leaves or when its keep
// time ends.
void Matches::Remove(const std::string& gameId) {
  auto it = games_.find(gameId);
  if (it == games_.end()) return;
  auto keep = it->second;  // the caller may be this game
  games_.erase(it);
  order_.erase(std::remove(order_.begin(), order_.end(), gameId), order_.end());
}

// Walks order_ because games_ is sorted by id, not by start. Finished games still being kept are
// filtered out.
std::vector<QXNetwork::Game> Matches::LiveGames() const {
  std::vector<QXNetwork::Game> out;
  for (const std::string& id : order_)
    if (auto it = games_.find(id); it != games_.end() && it->second->running()) out.push_back(it->second->game());
  return out;
}

std::optional<Json> Matches::Position(const std::string& gameId) const {
  auto it = games_.find(gameId);
  if (it == games_.end() || !it->second->running()) return std::nullopt;
  return it->second->Position();
}

JoinOutcome Matches::Join(const JoinRequest& request) {
  // Drops the prefix: "matches:abc" loses 8 characters and leaves "abc".
  std::string id = request.topic.substr(std::string_view(kPrefix).size());
  auto        it = games_.find(id);
  if (it == games_.end()) return {ErrorReply(Game_NotFound, "game not found"), nullptr};
  int seat = it->second->SeatOfAccount(request.who.accountId);
  if (seat < 0) return {ErrorReply(BackendDomain, "not a player of this game"), nullptr};
  // The seat does not know this channel yet; AfterJoin enters it, and that is what stops the grace
  // countdown. Finished games can be joined too, until they are removed.
  return {OkReply(), std::make_unique<MatchChannel>(it->second, seat, request.outlet)};
}

}  // namespace server
