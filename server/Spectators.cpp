/*
 * Lets clients watch live games through two kinds of channel: a lobby that follows the list of
 * games, and a session bound to one game. Join picks the kind from the topic, and the channels
 * enter and remove themselves in the hub's lobbies_ and watchers_. Matches reports to the hub as
 * its observer, and the hub fans each event out to those sets. The sets hold plain pointers and
 * the channels' destructors reach back into the hub, so it must outlive them.
 */
#include "server/Spectators.h"

#include <vector>

namespace server {

namespace {
enum Code { BackendDomain = 0, Spectator_NotFound = 501 };
constexpr std::string_view kLobby = "lobby";
}  // namespace

class SpectatorLobby final : public Channel {
 public:
  SpectatorLobby(Spectators& hub, std::shared_ptr<ChannelOutlet> outlet) : hub_(hub), outlet_(std::move(outlet)) {
    hub_.lobbies_.insert(this);
  }
  ~SpectatorLobby() override { hub_.lobbies_.erase(this); }
  Json HandleIn(const std::string& event, const Json&) override {
    if (event != "list") return ErrorReply(BackendDomain, "unknown event");
    QXNetwork::GameList list;
    list.games = hub_.matches_.LiveGames();
    // The list travels as its own push, ahead of the reply, which only acknowledges the request.
    outlet_->Push("game_list", QXNetwork::ToJson(list), Delivery::IfRoom);
    return OkReply();
  }
  ChannelOutlet& outlet() { return *outlet_; }

 private:
  Spectators&                    hub_;
  std::shared_ptr<ChannelOutlet> outlet_;
};

class SpectatorSession final : public Channel {
 public:
  SpectatorSession(Spectators& hub, std::string gameId, std::shared_ptr<ChannelOutlet> outlet)
      : hub_(hub), gameId_(std::move(gameId)), outlet_(std::move(outlet)) {
    hub_.watchers_[gameId_].insert(this);
  }
  ~SpectatorSession() override {
    auto it = hub_.watchers_.find(gameId_);
    if (it == hub_.watchers_.end()) return;
    it->second.erase(this);
    // Dropping the empty set keeps watchers_ from growing with each game ever watched.
    if (it->second.empty()) hub_.watchers_.erase(it);
  }
  void AfterJoin() override { PushState(); }
  Json HandleIn(const std::string& event, const Json&) override {
    if (event != "game_state") return ErrorReply(BackendDomain, "unknown event");
    PushState();
    return OkReply();
  }
  ChannelOutlet& outlet() { return *outlet_; }

 private:
  void PushState() {
    // Once Matches has no position for the game nothing is pushed, though a "game_state" request
    // still gets an OK reply.
    if (auto position = hub_.matches_.Position(gameId_)) outlet_->Push("game_state", *position);
  }
  Spectators&                    hub_;
  std::string                    gameId_;
  std::shared_ptr<ChannelOutlet> outlet_;
};

Spectators::Spectators(ChannelRegistry& registry, Matches& matches) : matches_(matches) {
  registry.Register(kPrefix, [this](const JoinRequest& request) { return Join(request); });
  matches_.SetObserver(this);
}

// Detached so that Matches is not left with a pointer to a destroyed observer.
Spectators::~Spectators() { matches_.SetObserver(nullptr); }

template <class Set>
void Spectators::PushAll(const Set& targets, const std::string& event, const Json& payload, Delivery delivery) {
  // Pushes never drop channels synchronously, but a copy costs little and keeps it so.
  std::vector<typename Set::value_type> copy(targets.begin(), targets.end());
  for (auto* channel : copy) channel->outlet().Push(event, payload, delivery);
}

JoinOutcome Spectators::Join(const JoinRequest& request) {
  // The topic must be at least as long as kPrefix, or substr throws.
  std::string id = request.topic.substr(std::string_view(kPrefix).size());
  if (id == kLobby) return {OkReply(), std::make_unique<SpectatorLobby>(*this, request.outlet)};
  if (!matches_.Position(id)) return {ErrorReply(Spectator_NotFound, "game not found"), nullptr};
  return {OkReply(), std::make_unique<SpectatorSession>(*this, id, request.outlet)};
}

void Spectators::GameAdded(const QXNetwork::Game& game) {
  PushAll(lobbies_, "game_added", {{"game", QXNetwork::ToJson(game)}}, Delivery::IfRoom);
}

void Spectators::GamePlayed(const std::string& gameId, const Json& move) {
  if (auto it = watchers_.find(gameId); it != watchers_.end()) PushAll(it->second, "on_play", move);
}

void Spectators::GameEnded(const std::string& gameId, const std::string& result) {
  // Watchers are told but not removed; a session stays in the set until its channel is destroyed.
  if (auto it = watchers_.find(gameId); it != watchers_.end()) PushAll(it->second, "game_ended", {{"result", result}});
  PushAll(lobbies_, "game_removed", {{"game_id", gameId}}, Delivery::IfRoom);
}

}  // namespace server
