// What every kind of game does with a move it accepts: apply it and queue what the board
// shows. The views differ only in where moves come from and what follows them.
#pragma once

#include <optional>
#include <string>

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

// Short text forms for log lines: the squares a move visits by index, joined by "-" for a
// plain move and "x" for a capture ("21-28", "19x37x55"); a position as its three masks in
// hex and its ply ("w=... b=... k=... ply=N").
std::string MoveText(const Move& move);
std::string PositionText(const GameState& state);

}  // namespace PlayedMove
