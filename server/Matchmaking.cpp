/*
 * Finds opponents for ranked games and sets up practice games against the bot. A lobby channel
 * puts a ticket in the queue, Pair matches tickets of close rating, and Found opens a session and
 * sends its id to the lobbies. Both members must then join that session in time; SessionJoined
 * creates the game through Matches and announces it, while a timeout, a departure or a refused
 * game closes the session. Channels are held here as raw pointers, which their destructors clear
 * through LobbyGone and SessionLeft.
 */
#include "server/Matchmaking.h"

#include "server/Token.h"

#include <algorithm>

namespace server {

namespace {
enum Code { BackendDomain = 0, Matchmaking_InsufficientFunds = 401 };
constexpr std::string_view kLobby = "lobby";
constexpr Millis           kTick{1000};
}  // namespace

class MatchmakingLobby final : public Channel {
 public:
  MatchmakingLobby(Matchmaking& hub, AccountId account, std::shared_ptr<ChannelOutlet> outlet)
      : hub_(hub), account_(account), outlet_(std::move(outlet)) {}
  ~MatchmakingLobby() override { hub_.LobbyGone(this); }
  Json HandleIn(const std::string& event, const Json& payload) override {
    if (event == "start") return hub_.Start(this, payload);
    if (event == "bot_match") return hub_.BotMatch(this);
    return ErrorReply(BackendDomain, "unknown event");
  }
  AccountId      account() const { return account_; }
  ChannelOutlet& outlet() { return *outlet_; }

 private:
  Matchmaking&                   hub_;
  AccountId                      account_;
  std::shared_ptr<ChannelOutlet> outlet_;
};

class MatchmakingSession final : public Channel {
 public:
  MatchmakingSession(Matchmaking& hub, std::string id, std::shared_ptr<ChannelOutlet> outlet)
      : hub_(hub), id_(std::move(id)), outlet_(std::move(outlet)) {}
  ~MatchmakingSession() override { hub_.SessionLeft(id_, this); }
  void AfterJoin() override { hub_.SessionJoined(id_); }
  Json HandleIn(const std::string&, const Json&) override { return ErrorReply(BackendDomain, "unknown event"); }
  ChannelOutlet& outlet() { return *outlet_; }

 private:
  Matchmaking&                   hub_;
  std::string                    id_;
  std::shared_ptr<ChannelOutlet> outlet_;
};

Matchmaking::Matchmaking(Accounts& accounts, ChannelRegistry& registry, Scheduler& scheduler, Matches& matches)
    : accounts_(accounts), scheduler_(scheduler), matches_(matches), tick_(scheduler) {
  registry.Register(kPrefix, [this](const JoinRequest& request) { return Join(request); });
}

Matchmaking::~Matchmaking() = default;

JoinOutcome Matchmaking::Join(const JoinRequest& request) {
  std::string id = request.topic.substr(std::string_view(kPrefix).size());
  // The id "lobby" is reserved; any other id must name an open session.
  if (id == kLobby) return {OkReply(), std::make_unique<MatchmakingLobby>(*this, request.who.accountId, request.outlet)};
  auto it = sessions_.find(id);
  if (it == sessions_.end()) return {ErrorReply(BackendDomain, "no such session"), nullptr};
  // The bot's member has account 0 and is passed over, so nobody can join in its place.
  for (Member& m : it->second->members)
    if (m.account != 0 && m.account == request.who.accountId) {
      if (m.channel) return {ErrorReply(BackendDomain, "already joined"), nullptr};
      auto channel = std::make_unique<MatchmakingSession>(*this, id, request.outlet);
      // Set at once, so a second join by the same account is refused. The pointer does not own the
      // channel; SessionLeft clears it when the channel goes.
      m.channel    = channel.get();
      return {OkReply(), std::move(channel)};
    }
  return {ErrorReply(BackendDomain, "not in this session"), nullptr};
}

Json Matchmaking::Start(MatchmakingLobby* lobby, const Json& payload) {
  auto queue = payload.find("queue");
  if (queue == payload.end() || *queue != "ranked") return ErrorReply(BackendDomain, "unknown queue");
  auto profile = accounts_.Profile(lobby->account());
  if (!profile) return ErrorReply(BackendDomain, "no such account");
  // Checks the balance without taking anything; the cost is charged when the game is created,
  // which can still fail if the coins are gone by then.
  if (profile->coins < accounts_.settings().costs.game.ranked.coins)
    return ErrorReply(Matchmaking_InsufficientFunds, "not enough coins");
  // Starting again restarts the search.
  Dequeue(lobby->account());
  // The rating is fixed as of now, and the start time makes the search window begin small again.
  queue_.push_back(Ticket{lobby, lobby->account(), profile->rating, scheduler_.NowMs()});
  Pair();
  return OkReply();
}

Json Matchmaking::BotMatch(MatchmakingLobby* lobby) {
  auto profile = accounts_.Profile(lobby->account());
  if (!profile) return ErrorReply(BackendDomain, "no such account");
  if (profile->coins < accounts_.settings().costs.game.practice.coins)
    return ErrorReply(Matchmaking_InsufficientFunds, "not enough coins");
  // A match already found (a second tap, or a pairing that came first) is the one to take:
  // a second session would start a second game and charge for it.
  for (const auto& [id, session] : sessions_)
    for (const Member& m : session->members)
      if (m.account == lobby->account()) return OkReply();
  Dequeue(lobby->account());
  Member human{lobby->account(), lobby, nullptr, false};
  // The bot counts as joined from the outset, so the human's join completes the session.
  Member bot{0, nullptr, nullptr, true};
  Found({human, bot});
  return OkReply();
}

void Matchmaking::Dequeue(AccountId account) {
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [account](const Ticket& t) { return t.account == account; }),
               queue_.end());
}

// Sorts a copy by rating and pairs neighbours from the lowest up, leaving queue_ in arrival order.
// With a window of 100, ratings 1400, 1450 and 1460 pair the first two, and 1460 waits.
void Matchmaking::Pair() {
  const auto& s   = accounts_.settings();
  std::int64_t now = scheduler_.NowMs();
  // The accepted rating gap widens with each whole second waited: a window of 100 and growth of 5
  // give 100 + 5 * 12 = 160 after 12.9 s.
  auto window = [&](const Ticket& t) { return s.matchmakingWindow + s.matchmakingGrowth * ((now - t.since) / 1000); };
  std::vector<Ticket> sorted = queue_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Ticket& a, const Ticket& b) { return a.rating < b.rating; });
  std::vector<std::array<Member, 2>> pairs;
  for (std::size_t i = 0; i + 1 < sorted.size();) {
    const Ticket& a = sorted[i];
    const Ticket& b = sorted[i + 1];
    // The wider window of the two decides, so a player who has waited long can be matched with one
    // who has just arrived.
    if (a.account != b.account && b.rating - a.rating <= std::max(window(a), window(b))) {
      pairs.push_back({Member{a.account, a.lobby, nullptr, false}, Member{b.account, b.lobby, nullptr, false}});
      i += 2;
    } else {
      ++i;
    }
  }
  for (auto& pair : pairs) {
    Dequeue(pair[0].account);
    Dequeue(pair[1].account);
    Found(pair);
  }
  // Tries again each second, as windows grow without any new event. A lone ticket needs no timer,
  // because the next Start calls Pair itself.
  if (queue_.size() >= 2 && !tick_.pending()) tick_.Start(kTick, [this] { Tick(); });
}

void Matchmaking::Tick() { Pair(); }

void Matchmaking::Found(std::array<Member, 2> members) {
  std::string id      = RandomUid();
  auto        session = std::make_unique<Session>(scheduler_);
  session->members    = members;
  // Captures the id and not the session, so a callback for a session already gone finds nothing to
  // close.
  session->timeout.Start(Millis(1000LL * accounts_.settings().matchJoinS), [this, id] { Close(id, "match_timeout"); });
  // Stored before the pushes, so a client that joins as soon as it gets the id finds the session.
  sessions_.emplace(id, std::move(session));
  for (Member& m : members)
    if (m.lobby) m.lobby->outlet().Push("match_found", {{"id", id}});
}

// Does nothing until both members have joined, then turns the session into a game.
void Matchmaking::SessionJoined(const std::string& id) {
  auto it = sessions_.find(id);
  if (it == sessions_.end()) return;
  auto& members = it->second->members;
  for (Member& m : members)
    if (m.channel) m.joined = true;
  if (!members[0].joined || !members[1].joined) return;

  const bool   bot = members[0].account == 0 || members[1].account == 0;
  // Colours by a coin toss.
  const bool   swap = (std::stoul(RandomHex(1), nullptr, 16) & 1) != 0;
  MatchRequest request;
  request.kind       = bot ? GameKind::Practice : GameKind::Ranked;
  request.white      = members[swap ? 1 : 0].account;
  request.black      = members[swap ? 0 : 1].account;
  request.timeLimitS = accounts_.settings().rankedTimeLimitS;
  request.name       = bot ? "Practice" : "Ranked";
  auto game          = matches_.Create(request);
  if (!game) return Close(id, "match_declined");
  // Taken out of the map before the pushes, so a client leaving its session on match_ready finds
  // no entry in SessionLeft and does not decline a game that has started.
  std::unique_ptr<Session> done = std::move(it->second);
  sessions_.erase(it);
  done->timeout.Stop();
  for (Member& m : done->members)
    if (m.channel) m.channel->outlet().Push("match_ready", {{"match", QXNetwork::ToJson(*game)}});
}

// Ends a session without a game and sends the reason to whoever has joined. Erasing first makes a
// repeated or nested call for the same id do nothing.
void Matchmaking::Close(const std::string& id, const char* event) {
  auto it = sessions_.find(id);
  if (it == sessions_.end()) return;
  std::unique_ptr<Session> closing = std::move(it->second);
  sessions_.erase(it);
  closing->timeout.Stop();
  for (Member& m : closing->members)
    if (m.channel) m.channel->outlet().Push(event, Json::object());
}

void Matchmaking::LobbyGone(MatchmakingLobby* lobby) {
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [lobby](const Ticket& t) { return t.lobby == lobby; }),
               queue_.end());
  // Ids are collected first because Close erases from sessions_, which would invalidate the loop
  // over it. A member who has already joined the session can leave the lobby without ending it.
  std::vector<std::string> declined;
  for (auto& [id, session] : sessions_)
    for (Member& m : session->members)
      if (m.lobby == lobby) {
        m.lobby = nullptr;
        // Gone before taking the match: the other side hears it was declined.
        if (!m.channel) declined.push_back(id);
      }
  for (const std::string& id : declined) Close(id, "match_declined");
}

void Matchmaking::SessionLeft(const std::string& id, MatchmakingSession* channel) {
  auto it = sessions_.find(id);
  if (it == sessions_.end()) return;
  // Clears the pointer before Close, which would otherwise push to the channel being destroyed.
  for (Member& m : it->second->members)
    if (m.channel == channel) m.channel = nullptr;
  Close(id, "match_declined");
}

}  // namespace server
