// The two sides of a game under their six names: `local` and `other` fixed at creation,
// `white` and `black` the same two by colour, `current` and `next` only while a turn is open.
#pragma once

#include <memory>

#include "game/GameContext.h"
#include "game/GamePlayer.h"
#include "game/GameUI.h"

class User;

struct Players {
  GamePlayer* black = nullptr;
  GamePlayer* current = nullptr;
  GamePlayer* local = nullptr;
  GamePlayer* next = nullptr;
  GamePlayer* other = nullptr;
  GamePlayer* white = nullptr;

  // Sides for the context's game type; `user` is this device's player, humans draw their
  // path selection from `ui`'s tile pool. The bot shows a natural thinking time unless
  // `instantBot` (tests that play whole games).
  Players(const GameContext& context, const GameUI& ui, const User& user,
          GameState::BotFunction bot = &ZKBot_calculateBestMove, bool instantBot = false);
  // The same for the application's current user.
  Players(const GameContext& context, const GameUI& ui);
  Players(Players&&) = default;
  Players& operator=(Players&&) = default;

  // The side whose colour is `color` (Black: black, anything else: white).
  GamePlayer* OfColor(eColor color) const { return color == eColor_Black ? black : white; }

 private:
  std::unique_ptr<GamePlayer> localOwned_;
  std::unique_ptr<GamePlayer> otherOwned_;
};
