// What game to play: the position (with its mode) and, for online and watched games,
// the server's game record.
#pragma once

#include <optional>
#include <vector>

#include "net/records/Game.h"
#include "rules/GameState.h"

class User;

struct GameContext {
  // How a continued local game came to `state`: its start and every move since.
  struct History {
    GameState start;
    std::vector<Move> moves;
    int hints = 0;  // hints the player took
  };

  std::optional<QXNetwork::Game> game;
  GameState state;
  std::optional<History> history;

  // The context held before any game is chosen: a local game, White, 30 s, on a fixed
  // position that is never played.
  static GameContext Default();

  // An online or watched game (Online or Spectate): a fresh start position; the local
  // side is Black when the game's black player is `user`, else White.
  GameContext(const QXNetwork::Game& game, eGameType gameType, const User& user);
  // The same for the current user of the application.
  GameContext(const QXNetwork::Game& game, eGameType gameType);
  // A single-player or local game from a position (copied).
  explicit GameContext(const ZKGameState& record);
  explicit GameContext(GameState state);
  // A single-player or local game from its start position.
  explicit GameContext(const ZKGameMode& mode);
};
