#pragma once
// The server's own opponent: the rules engine's top level, searched off the server thread,
// answered after a pause a person would take.
#include "server/HttpApi.h"
#include "server/Scheduler.h"
#include "server/Settings.h"

#include "net/records/Player.h"
#include "rules/zeplogic/zeplogic.h"

#include <functional>
#include <optional>
#include <vector>

namespace server {

class ServerBot {
 public:
  static constexpr int kLevel = 4;

  ServerBot(Scheduler& scheduler, HttpApi::Offload offload, const ServerSettings& settings);

  QXNetwork::Player Player() const;
  // The squares of the bot's move for the side to move of `state`, or nothing when it has
  // none. `done` runs on the server thread; its owner checks that the game still waits.
  void Think(const ZKGameState& state, std::function<void(std::optional<std::vector<int>>)> done);

  static constexpr const char* kUid = "server-bot";

 private:
  Scheduler&            scheduler_;
  HttpApi::Offload      offload_;
  const ServerSettings& settings_;
};

}  // namespace server
