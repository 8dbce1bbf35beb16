// The saved local game (single-player or two-player): at most one, stored under
// "singleplayer-game-data" as the saved-game text of the position on the board, and under
// "saved-game-moves" the moves that led there, so a continued game keeps its undo, move
// list and record. Also where finished or abandoned single-player games are counted.
#pragma once

#include <optional>

#include "game/GameContext.h"
#include "rules/GameState.h"

struct GameData {
  static constexpr const char* GameKey = "singleplayer-game-data";
  static constexpr const char* MovesKey = "saved-game-moves";

  // The position alone (an older save's shape: Continue then starts without history).
  static void Save(const GameState& state);
  // The position and how it was reached from `history.start`.
  static void Save(const GameState& state, const GameContext::History& history);
  static void DeleteSavedGame();
  // The key holds a JSON object.
  static bool HasSavedGame();
  // The stored position as a context without a game record, with its history when the
  // stored moves lead to it; absent when nothing is stored; an exception
  // (std::invalid_argument, ZepLogicError) when the stored position cannot be read.
  static std::optional<GameContext> Load();
  // Counts a single-player game that is over or abandoned, and removes the saved game.
  static void Process(const GameState& state);
  // Counts the saved game, if there is one. One that cannot be read is dropped (it would
  // otherwise block every new game) with a warning.
  static void ProcessSavedGame();
};
