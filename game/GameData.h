// The saved single-player game: at most one, stored under "singleplayer-game-data" as
// the saved-game text, one move behind the board. Also where finished or abandoned
// single-player games are counted.
#pragma once

#include <optional>

#include "game/GameContext.h"
#include "rules/GameState.h"

struct GameData {
  static constexpr const char* GameKey = "singleplayer-game-data";

  static void Save(const GameState& state);
  static void DeleteSavedGame();
  // The key holds a JSON object.
  static bool HasSavedGame();
  // The stored position as a context without a game record; absent when nothing is stored;
  // an exception (std::invalid_argument, ZepLogicError) when the stored text cannot be read.
  static std::optional<GameContext> Load();
  // Counts a game that is over or abandoned, and removes the saved game.
  static void Process(const GameState& state);
  // Counts the saved game, if there is one. One that cannot be read is dropped (it would
  // otherwise block every new game) with a warning.
  static void ProcessSavedGame();

  // Makes GameState::Apply of single-player positions save and count through this store.
  static void AttachToGameState();
  static void DetachFromGameState();
};
