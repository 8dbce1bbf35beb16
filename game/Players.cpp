/*
 * Creates the two players a game type calls for and files them under their names. Each branch
 * fills `localOwned_` and `otherOwned_`, and the plain pointers are then set from those. The
 * players live on the heap, so the pointers stay valid when a Players is moved. `current` and
 * `next` are left null here.
 */
#include "game/Players.h"

#include <stdexcept>
#include <string>

#include "app/AppManager.h"
#include "app/G.h"
#include "game/BotPlayer.h"
#include "game/Helpers.h"
#include "game/HumanPlayer.h"
#include "game/RemotePlayer.h"
#include "net/user/User.h"
#include "net/user/UserManager.h"

namespace {

std::unique_ptr<GamePlayer> Human(QXNetwork::Player player, eColor color, const GameUI& ui) {
  return std::make_unique<HumanPlayer>(std::move(player), color,
                                       ui.tiles ? ui.tiles->CreateTilesController() : nullptr);
}

// The reference points into `context` and must not outlive it.
const QXNetwork::Game& GameOf(const GameContext& context) {
  if (!context.game) throw std::invalid_argument("an online or watched game needs its game record");
  return *context.game;
}

}  // namespace

Players::Players(const GameContext& context, const GameUI& ui, const User& user, GameState::BotFunction bot,
                 bool instantBot) {
  const ZKGameMode& mode = context.state.mode();
  const eColor color = mode.color;
  const eColor opposite = eColorCompliment(color);
  const int type = static_cast<int>(mode.gameType);
  // Tested as a mask shared by the bot types, while the other kinds are compared exactly.
  if ((type & eGameType_Single) != 0) {
    localOwned_ = Human(user.player(), color, ui);
    otherOwned_ = std::make_unique<BotPlayer>(Helpers::PlayerFromGameType(mode.gameType), opposite, mode.gameType,
                                              std::move(bot),
                                              instantBot ? BotPlayer::kInstant : BotPlayer::NaturalPace(mode.gameType));
  } else if (mode.gameType == eGameType_Spectate) {
    const QXNetwork::Game& game = GameOf(context);
    // Both sides are remote when watching, so `user` takes no part.
    localOwned_ = std::make_unique<RemotePlayer>(game.whitePlayer, eColor_White);
    otherOwned_ = std::make_unique<RemotePlayer>(game.blackPlayer, eColor_Black);
  } else if (mode.gameType == eGameType_Online) {
    const QXNetwork::Game& game = GameOf(context);
    localOwned_ = Human(user.player(), color, ui);
    otherOwned_ =
        std::make_unique<RemotePlayer>(opposite == eColor_Black ? game.blackPlayer : game.whitePlayer, opposite);
  } else if (mode.gameType == eGameType_Local) {
    localOwned_ = Human(user.player(), color, ui);
    // The second person has no account here, so the ghost user's record stands in, with a path
    // selection of its own.
    otherOwned_ = Human(User::Ghost().player(), opposite, ui);
  } else {
    throw std::invalid_argument("no players for game type " + std::to_string(type));
  }
  local = localOwned_.get();
  other = otherOwned_.get();
  // A spectator's local side is white whatever the mode says.
  const bool localIsBlack = local->color == eColor_Black;
  // With a local Black player, `black` is `local` and `white` is `other`.
  white = localIsBlack ? other : local;
  black = localIsBlack ? local : other;
}

Players::Players(const GameContext& context, const GameUI& ui)
    : Players(context, ui, *G::App().users->currentUser()) {}
