// What every kind of game does with a move it accepts: apply it and queue what the board
// shows. The views differ only in where moves come from and what follows them.
#pragma once

#include <optional>

#include "game/GameEvents.h"
#include "rules/GameState.h"
#include "rules/NetMove.h"

namespace PlayedMove {

// Whether `move` crowns the man it moves (a king moving to the far row does not).
bool Promotes(const GameState& state, const Move& move);

// Applies `move` to `state` (refused before anything changes when illegal) and queues
// Move, then Promote when it crowned a man. Returns whether it did.
bool Apply(GameState& state, const Move& move, GameEventQueue& queue);

// The server's move when it reads and is legal in `state`; an unreadable one is logged.
std::optional<Move> FromServer(const GameState& state, const NetMove& netMove);

}  // namespace PlayedMove
