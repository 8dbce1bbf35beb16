// A player elsewhere, whose moves arrive from the server through the game view.
#pragma once

#include "game/GamePlayer.h"

class RemotePlayer final : public GamePlayer {
 public:
  RemotePlayer(QXNetwork::Player player, eColor color) : GamePlayer(std::move(player), color) {}

  void PrepareForNextMove(const GameState&) override {}
  void TurnStarted() override {}
  bool TurnEnded(const std::optional<Move>&) override { return true; }
  void CleanUp() override {}
};
