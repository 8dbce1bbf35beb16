// Who plays each side for each kind of game, the bot's record, the human's touches, and
// the ways a game context is made.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "GameFixture.h"
#include "engine/i18n/Localization.h"
#include "game/BotPlayer.h"
#include "game/Helpers.h"
#include "game/HumanPlayer.h"
#include "game/RemotePlayer.h"
#include "net/user/User.h"

namespace gametest {
namespace {

using ::testing::ElementsAre;

TEST(PlayerFromGameTypeTest, BotRecordsFollowTheRankThresholds) {
  QXNetwork::Configuration config;
  // The first bot is rated 0 and each later one takes the threshold two places below its level
  // number, counting from 0: level 3 reads index 1, which is 1200.
  config.rankings = {400, 1200, 2000, 3300};
  struct Case {
    eGameType type;
    const char* uid;
    const char* name;
    int rating;
  };
  const Case cases[] = {
      {eGameType_Single0, "bot_1", "Bot - Level 1", 0},    {eGameType_Single1, "bot_2", "Bot - Level 2", 400},
      {eGameType_Single2, "bot_3", "Bot - Level 3", 1200}, {eGameType_Single3, "bot_4", "Bot - Level 4", 2000},
      {eGameType_Single4, "bot_5", "Bot - Level 5", 3300},
  };
  for (const Case& c : cases) {
    const QXNetwork::Player p = Helpers::PlayerFromGameType(c.type, config);
    EXPECT_EQ(p.uid, c.uid);
    EXPECT_EQ(p.username, c.name);
    EXPECT_EQ(p.rating, c.rating) << c.name;
  }
}

// Named after the menu's levels (types 1-5 are levels 0-4) in the language shown.
TEST(PlayerFromGameTypeTest, BotNamesComeFromTheLanguageTables) {
  engine::Localization localization;
  ASSERT_TRUE(localization.LoadDirectory(std::filesystem::path(VESK_SOURCE_DIR) / "assets" / "i18n").empty());
  // Makes a local object the current one for the whole program, so the pointer must be cleared
  // before this function returns.
  engine::Localization::SetCurrent(&localization);
  struct Case {
    const char* language;
    eGameType type;
    const char* name;
  };
  const Case cases[] = {
      {"en", eGameType_Single0, "Bot \xC2\xB7 Beginner"},
      {"en", eGameType_Single4, "Bot \xC2\xB7 Expert"},
      {"ru", eGameType_Single2, "\xD0\x91\xD0\xBE\xD1\x82 \xC2\xB7 "},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(localization.SetCurrentLanguage(c.language));
    const std::string name = *Helpers::PlayerFromGameType(c.type, QXNetwork::Configuration{}).username;
    // rfind with position 0 can match at the start alone, so a result of 0 means the name begins
    // with the expected text.
    EXPECT_EQ(name.rfind(c.name, 0), 0u) << name;
    // The level's own name, never a number one above the menu's.
    const std::string level = localization.Get("singleplayer_level_" + std::to_string(static_cast<int>(c.type) - 1));
    EXPECT_NE(name.find(level), std::string::npos) << name;
  }
  engine::Localization::SetCurrent(nullptr);
}

TEST(PlayerFromGameTypeTest, AShortServerListRatesAtItsHighestThreshold) {
  QXNetwork::Configuration config;
  config.rankings = {500};
  // The fifth level would need a fourth threshold. With one in the list it falls back to the last,
  // 500, and with an empty list to 0.
  EXPECT_EQ(Helpers::PlayerFromGameType(eGameType_Single4, config).rating, 500);
  config.rankings.clear();
  EXPECT_EQ(Helpers::PlayerFromGameType(eGameType_Single4, config).rating, 0);
}

class PlayersTest : public GameTest {
 protected:
  PlayersTest() {
    QXNetwork::Profile profile;
    profile.uid = "me";
    profile.rating = 1500;
    G::App().users->OnProfileUpdate(profile);
    // The account is copied, given a name and handed back whole, so the fields the profile update
    // has set are not lost.
    QXNetwork::Account account = G::App().users->currentUser()->account;
    account.username = "Mira";
    G::App().users->OnAccountUpdate(account);
    game.id = "g1";
    game.timeLimit = 45;
    game.whitePlayer = QXNetwork::Player{std::string("w"), std::string("Wen"), 1000};
    // The signed-in user, "me", sits on Black. Tests that need a game without the user change this
    // uid before they build a context.
    game.blackPlayer = QXNetwork::Player{std::string("me"), std::string("Mira"), 1500};
  }

  // A recording online or watching view, made by the environment.
  struct RecordingView final : GameView {
    void ProcessMove(const Move&) override {}
    void Undo() override {}
    void OfferDraw() override {}
    void Surrender() override {}
    void AttemptRematch() override {}
    void CleanUp() override {}
    const char* kind = "";
  };
  // The factory captures the pointer and not the text, so the argument must outlive the view;
  // string literals do.
  static GameManager::ViewFactory Factory(const char* kind) {
    return [kind](const GameContext&, GameEventQueue&) {
      auto v = std::make_unique<RecordingView>();
      v->kind = kind;
      return v;
    };
  }
  void WithRemoteViews(GameManager::Environment& env) {
    env.onlineView = Factory("online");
    env.spectatorView = Factory("spectator");
  }
  // The cast is to a reference, so a view of another type throws std::bad_cast and fails the test.
  const char* ViewKind() const { return dynamic_cast<RecordingView&>(*manager->gameView).kind; }

  QXNetwork::Game game;
};

TEST_F(PlayersTest, SinglePlayerPitsTheUserAgainstTheBotOfTheLevel) {
  GameManager& m = Start(GameContext(Single(1, eColor_Black)));
  auto* bot = dynamic_cast<BotPlayer*>(m.players.other);
  ASSERT_NE(bot, nullptr);
  ASSERT_NE(dynamic_cast<HumanPlayer*>(m.players.local), nullptr);
  EXPECT_EQ(m.players.local->player.uid, "me");
  EXPECT_EQ(m.players.local->player.username, "Mira");
  EXPECT_EQ(m.players.local->player.rating, 1500);
  EXPECT_EQ(bot->color, eColor_White);
  EXPECT_EQ(bot->player.username, "Bot - Level 2");
  EXPECT_EQ(bot->player.rating, 400);  // the stored (default) thresholds
  // The sides are the same objects as local and other, not copies: with the user on Black, black
  // is local and white is the bot.
  EXPECT_EQ(m.players.black, m.players.local);
  EXPECT_EQ(m.players.white, m.players.other);
  // The local player is named first even when playing Black. The camera flag follows the local
  // colour: false for Black here, true for White in the local game.
  EXPECT_THAT(log, ElementsAre("canvas.Config(Mira vs Bot - Level 2)", "camera.Flip(board, false)"));
}

TEST_F(PlayersTest, ALocalGameGivesTheOtherSideToTheGhost) {
  GameManager& m = Start(GameContext(LocalMode()));
  ASSERT_NE(dynamic_cast<HumanPlayer*>(m.players.other), nullptr);
  EXPECT_EQ(m.players.other->player, User::Ghost().player());
  EXPECT_EQ(m.players.other->color, eColor_Black);
  EXPECT_EQ(m.players.white, m.players.local);
}

TEST_F(PlayersTest, AnOnlinePlayerOnBlackHasBlackAsLocalAndTheBoardFlipped) {
  GameManager& m = Start(GameContext(game, eGameType_Online), [this](auto& env) { WithRemoteViews(env); });
  EXPECT_STREQ(ViewKind(), "online");
  // The colour comes from comparing the user's uid with the black player's, as no colour is passed
  // in.
  EXPECT_EQ(m.gameContext.state.mode().color, eColor_Black);
  EXPECT_EQ(m.gameContext.state.mode().timeLimit, 45);
  EXPECT_EQ(m.players.black, m.players.local);
  ASSERT_NE(dynamic_cast<RemotePlayer*>(m.players.other), nullptr);
  EXPECT_EQ(m.players.other->player, game.whitePlayer);
  EXPECT_EQ(log.back(), "camera.Flip(board, false)");
}

TEST_F(PlayersTest, ASpectatorSeesWhitesPlayerAsLocal) {
  // With this the user plays neither side, and both players are remote; White's then stands in the
  // local place and sets the camera.
  game.blackPlayer.uid = "someone";
  GameManager& m = Start(GameContext(game, eGameType_Spectate), [this](auto& env) { WithRemoteViews(env); });
  EXPECT_STREQ(ViewKind(), "spectator");
  ASSERT_NE(dynamic_cast<RemotePlayer*>(m.players.local), nullptr);
  EXPECT_EQ(m.players.local->player, game.whitePlayer);
  EXPECT_EQ(m.players.white, m.players.local);
  EXPECT_EQ(m.players.other->player, game.blackPlayer);
  EXPECT_EQ(log.back(), "camera.Flip(board, true)");
}

TEST_F(PlayersTest, ARemoteGameWithoutItsViewIsRefused) {
  EXPECT_THROW(Start(GameContext(game, eGameType_Online)), std::invalid_argument);
  EXPECT_THROW(Start(GameContext(ZKGameMode{eGameType_Undefined, eColor_White, 0})), std::invalid_argument);
}

TEST_F(PlayersTest, InOtherGamesThanLocalTheCameraNeverTurns) {
  Start(GameContext(Single(0, eColor_White)));
  Settle();
  // Matches by prefix so that a turn in either direction would be counted. A local game does log
  // such a turn with its first move.
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& e) { return e.rfind("camera.Rotate", 0) == 0; }),
            0);
}

TEST_F(PlayersTest, TheDefaultContextIsTheFixedLocalPosition) {
  const GameContext c = GameContext::Default();
  EXPECT_FALSE(c.game);
  const ZKGameState& r = c.state.state();
  // The masks hold 8 white and 11 black pieces with no square in common, and the zero king mask
  // makes them all men.
  EXPECT_EQ(r.board.whitePieces, 0x0035021050000000ull);
  EXPECT_EQ(r.board.blackPieces, 0x0000000621137400ull);
  EXPECT_EQ(r.board.kingPieces, 0u);
  EXPECT_EQ(r.mode.gameType, eGameType_Local);
  EXPECT_EQ(r.mode.color, eColor_White);
  EXPECT_EQ(r.mode.timeLimit, 30);
  EXPECT_EQ(r.turn, 0);
  EXPECT_EQ(r.tie, 0);
  EXPECT_EQ(r.status, eGameStatus_Running);
}

TEST_F(PlayersTest, AGameNotOnBlackPlaysWhiteAndLimitsAreClamped) {
  game.blackPlayer.uid = "else";
  game.timeLimit = 1 << 20;
  const GameContext c(game, eGameType_Online);
  EXPECT_EQ(c.state.mode().color, eColor_White);
  // 1 << 20 is limited to 65535, the largest unsigned 16-bit value; cut down to its low 16 bits it
  // would become 0 instead.
  EXPECT_EQ(c.state.mode().timeLimit, 65535);
  EXPECT_EQ(c.state.state().turn, 0);
  // The game carried along keeps its own limit of 1 << 20; the clamp affects the mode alone.
  EXPECT_EQ(c.game, game);
}

class HumanPlayerTest : public GameTest {
 protected:
  HumanPlayerTest() {
    pieceTokens.push_back(UIEvents::Game::PieceWithoutMovesSelected().Subscribe([this] { log.push_back("alert"); }));
  }
  // The handler captures this fixture, so it must be gone before the fixture is.
  ~HumanPlayerTest() override { UIEvents::Game::PieceWithoutMovesSelected().Unsubscribe(pieceTokens[0]); }

  HumanPlayer Make() {
    auto t = std::make_unique<FakeTiles>(log, 0);
    tiles = t.get();
    // The player is built directly in the caller's variable and owns the tiles from here on, so
    // the pointer kept above is valid only as long as that player lives.
    return HumanPlayer(QXNetwork::Player{}, eColor_White, std::move(t));
  }

  FakeTiles* tiles = nullptr;
  std::vector<QXEvent<>::Token> pieceTokens;
};

TEST_F(HumanPlayerTest, TouchesCountOnlyWhileTheTurnIsOpen) {
  HumanPlayer human = Make();
  UIEvents::Game::PieceSelected().Trigger(PieceHandle(1));
  EXPECT_TRUE(log.empty());
  human.TurnStarted();
  human.TurnStarted();  // opened twice: still one handler
  UIEvents::Game::PieceSelected().Trigger(PieceHandle(1));
  UIEvents::Game::PieceSelected().Trigger(PieceHandle(2));
  // Two resets show that the turn was opened twice, yet one ShowMoves shows a single handler.
  // Piece 1 has moves in the fake tiles; piece 2 has none and raises the alert.
  EXPECT_THAT(log, ElementsAre("tiles0.Reset", "tiles0.Reset", "tiles0.ShowMoves(1)", "alert"));
  human.TurnEnded(std::nullopt);
  UIEvents::Game::PieceSelected().Trigger(PieceHandle(1));
  UIEvents::Game::TileGeneratedMove().Trigger(Move(Block(2, 0), {Step(Block(3, 1))}));
  // Four entries were there before and ending the turn added the fifth, so neither the touch nor
  // the walked move after it had an effect.
  EXPECT_EQ(log.size(), 5u);
  EXPECT_FALSE(human.HasNextMove());
}

TEST_F(HumanPlayerTest, ItsOwnWalkedMoveIsNotAnimatedAgainButAnotherIs) {
  HumanPlayer human = Make();
  const Move walked(Block(2, 0), {Step(Block(3, 1))});
  const Move other(Block(2, 2), {Step(Block(3, 3))});
  human.TurnStarted();
  tiles->Walk(walked);
  EXPECT_EQ(human.ConsumeNextMove(), walked);
  log.clear();
  // The result tells whether the move still has to be animated. It is false when the applied move
  // equals the one walked on the tiles, since the piece already stands there.
  EXPECT_FALSE(human.TurnEnded(walked));
  EXPECT_THAT(log, ElementsAre("tiles0.CleanUp(false)"));

  human.TurnStarted();
  tiles->Walk(walked);
  log.clear();
  // The applied move differs from the walked one, so the tiles are reset and the result asks for
  // the animation.
  EXPECT_TRUE(human.TurnEnded(other));
  EXPECT_THAT(log, ElementsAre("tiles0.Reset"));
}

}  // namespace
}  // namespace gametest
