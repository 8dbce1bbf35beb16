/*
 * Builds the starting context of a game from a server record, a stored position, a finished state
 * or a bare mode. For a server record, the local colour and time limit are worked out first and
 * the state is built from that mode, while the record itself is kept beside it.
 */
#include "game/GameContext.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "app/AppManager.h"
#include "app/G.h"
#include "net/user/User.h"
#include "net/user/UserManager.h"

namespace {

ZKGameMode ModeOf(const QXNetwork::Game& game, eGameType gameType, const User& user) {
  // A black player without a uid never matches, which leaves the local side White.
  const bool black = game.blackPlayer.uid.has_value() && game.blackPlayer.uid == user.profile.uid;
  // A time limit the record cannot hold is treated as the nearest one it can.
  const auto limit = std::clamp<std::int32_t>(game.timeLimit, 0, std::numeric_limits<std::uint16_t>::max());
  // The clamp keeps this narrowing from wrapping: 70000 becomes 65535 rather than 4464, and -5
  // becomes 0.
  return ZKGameMode{gameType, black ? eColor_Black : eColor_White, static_cast<std::uint16_t>(limit)};
}

ZKGameState DefaultRecord() {
  ZKGameState record{};
  record.board = ZKBoard{0x0035021050000000ull, 0x0000000621137400ull, 0};
  record.mode = ZKGameMode{eGameType_Local, eColor_White, 30};
  record.status = eGameStatus_Running;
  record.turn = 0;
  record.tie = 0;
  return record;
}

}  // namespace

GameContext GameContext::Default() { return GameContext(DefaultRecord()); }

GameContext::GameContext(const QXNetwork::Game& g, eGameType gameType, const User& user)
    : game(g), state(ModeOf(g, gameType, user)) {}

// Needs a current user, since the pointer is dereferenced here.
GameContext::GameContext(const QXNetwork::Game& g, eGameType gameType)
    : GameContext(g, gameType, *G::App().users->currentUser()) {}

GameContext::GameContext(const ZKGameState& record) : state(record) {}

GameContext::GameContext(GameState s) : state(std::move(s)) {}

GameContext::GameContext(const ZKGameMode& mode) : state(mode) {}
