#pragma once
// "spectator:lobby" lists the running games and announces new and finished ones;
// "spectator:<game id>" follows one game: its position, every move, the end.
#include "server/Channel.h"
#include "server/Matches.h"

#include <map>
#include <set>

namespace server {

class SpectatorLobby;
class SpectatorSession;

class Spectators final : public MatchObserver {
 public:
  static constexpr const char* kPrefix = "spectator:";

  Spectators(ChannelRegistry& registry, Matches& matches);
  ~Spectators() override;

  void GameAdded(const QXNetwork::Game& game) override;
  void GamePlayed(const std::string& gameId, const Json& move) override;
  void GameEnded(const std::string& gameId, const std::string& result) override;

 private:
  friend class SpectatorLobby;
  friend class SpectatorSession;
  JoinOutcome Join(const JoinRequest& request);
  template <class Set>
  static void PushAll(const Set& targets, const std::string& event, const Json& payload,
                      Delivery delivery = Delivery::Always);

  Matches&                                            matches_;
  std::set<SpectatorLobby*>                           lobbies_;
  std::map<std::string, std::set<SpectatorSession*>>  watchers_;
};

}  // namespace server
