// The spectator view against a scripted server: nothing until the first position, then
// every move, positions that replace the shown one, the end, join failures and the lost
// network, and that a spectator can change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "game/RemotePlayer.h"
#include "game/SpectatorGameView.h"
#include "rules/MoveExtensions.h"

namespace gametest {
namespace {

// The g7 part has to match the id of the fixture's `game`; the test of the end reads that id back
// from the queued event.
constexpr const char* kTopic = "spectator:g7";

// The helpers build on each other: Make constructs the view, Joined also accepts its join, and
// Started also delivers a first position. Joined and Started move `mark` past the events they
// caused, so New() reports just what the test itself provokes.
class SpectatorGameViewTest : public OnlineTest {
 protected:
  SpectatorGameViewTest() {
    game.whitePlayer.uid = "w";
    game.whitePlayer.username = "White";
    game.timeLimit = 45;
  }
  ~SpectatorGameViewTest() override {
    // The pointer is null when a test never calls Make, as when the constructor throws or the
    // manager owns the view. Cleaning up here means the channel is left while the queue and the
    // base fixture's services still exist.
    if (view) view->CleanUp();
    view.reset();
  }
  SpectatorGameView& Make() {
    // Construction alone sends the join request, so changes to `game` or `services` have to come
    // before this call.
    view = std::make_unique<SpectatorGameView>(GameContext(game, eGameType_Spectate), queue, services);
    return *view;
  }
  SpectatorGameView& Joined() {
    Make();
    AcceptJoin(kTopic);
    // Accepting the join queues a NetworkStatus event, which this skips.
    mark = queue.size();
    return *view;
  }
  // Joined and started on the start position.
  SpectatorGameView& Started() {
    SpectatorGameView& v = Joined();
    // The view's own start state is sent back to it. That is enough to start it, because the first
    // position counts even when it changes nothing.
    Event(kTopic, "game_state", Wire(v.gameState));
    mark = queue.size();
    return v;
  }
  // Reading does not advance `mark`: a second call returns the same events again until the test
  // sets `mark` to the queue's size.
  std::vector<std::string> New() const { return Events(queue, mark); }

  GameEventQueue queue;
  std::unique_ptr<SpectatorGameView> view;
  std::size_t mark = 0;
};

// Builds the text that Events gives for an end event, in which the result appears as its number
// and not as its name.
std::string Ended(QXNetwork::SimpleGameResult r) { return "SimpleGameEnded(" + std::to_string(static_cast<int>(r)) + ")"; }

}  // namespace

TEST_F(SpectatorGameViewTest, QueuesNothingAndJoinsTheWatchedGame) {
  SpectatorGameView& v = Make();
  EXPECT_TRUE(queue.empty()) << "the board stays empty until the first position";
  EXPECT_EQ(v.gameState.mode().gameType, eGameType_Spectate);
  EXPECT_EQ(v.gameState.mode().color, eColor_White);
  EXPECT_EQ(v.gameState.mode().timeLimit, 45);
  // No reply has been given yet, so this request comes from the constructor.
  std::optional<nettest::Message> join = Server().Last("phx_join");
  ASSERT_TRUE(join);
  EXPECT_EQ(join->topic, kTopic);
  AcceptJoin(kTopic);
  // The accepted join gives a status without text and still no GameReady; that waits for a
  // position.
  EXPECT_EQ(Events(queue), (std::vector<std::string>{"NetworkStatus()"}));
}

TEST_F(SpectatorGameViewTest, AGameWithoutItsIdIsRefused) {
  game.id.reset();
  // The view is built as a temporary because the constructor itself throws. `view` stays null, so
  // the fixture's destructor has nothing to clean up.
  EXPECT_THROW(SpectatorGameView(GameContext(game, eGameType_Spectate), queue, services), std::invalid_argument);
}

TEST_F(SpectatorGameViewTest, TheFirstPositionEqualToTheStartStillStartsTheView) {
  SpectatorGameView& v = Joined();
  // The position sent equals the one the view already holds, so comparing the two would find no
  // change. The first delivery must still give all three events, while the identical second one
  // gives none.
  Event(kTopic, "game_state", Wire(v.gameState));
  EXPECT_EQ(New(), (std::vector<std::string>{"GameReady", "Reload", "NewTurn"}));
  EXPECT_TRUE(v.gameStarted);
  mark = queue.size();
  Event(kTopic, "game_state", Wire(v.gameState));
  EXPECT_TRUE(New().empty()) << "the same position after the start causes no redraw";
}

TEST_F(SpectatorGameViewTest, AGameInProgressIsShownWholeFromItsPosition) {
  SpectatorGameView& v = Joined();
  GameState later = v.gameState;
  // Apply returns a new state and leaves its source alone, so three moves take `later` from turn 0
  // to turn 3 while the view stays at turn 0.
  for (int i = 0; i < 3; ++i) later = later.Apply(later.AvailableMoveList().at(0));
  Event(kTopic, "game_state", Wire(later));
  EXPECT_EQ(New(), (std::vector<std::string>{"GameReady", "Reload", "NewTurn"}));
  EXPECT_EQ(v.gameState.state().turn, 3);
  EXPECT_EQ(Last<GameEvents::Reload>(queue)->gameState.state().board.blackPieces, later.state().board.blackPieces);
  mark = queue.size();
  // The fourth move arrives as a whole position and not as on_play. The view has already started,
  // so GameReady is not repeated.
  Event(kTopic, "game_state", Wire(v.gameState.Apply(v.gameState.AvailableMoveList().at(0))));
  EXPECT_EQ(New(), (std::vector<std::string>{"Reload", "NewTurn"})) << "a later, different position redraws";
}

TEST_F(SpectatorGameViewTest, MovesBeforeTheFirstPositionAreDropped) {
  SpectatorGameView& v = Joined();
  const Move first = v.gameState.AvailableMoveList().at(0);
  // The move is legal on the start position, so it is dropped only because no position has
  // arrived. Unlike a misfit after the start, it does not make the view ask for one.
  Event(kTopic, "on_play", Play(MoveExtensions::ToNet(first).blocks));
  EXPECT_TRUE(New().empty());
  EXPECT_EQ(Server().Count("game_state"), 0u);
  EXPECT_EQ(v.gameState.state().turn, 0);
}

TEST_F(SpectatorGameViewTest, MovesAreShownAndOnesThatDoNotFitAskForThePosition) {
  SpectatorGameView& v = Started();
  const Move first = v.gameState.AvailableMoveList().at(0);
  Event(kTopic, "on_play", Play(MoveExtensions::ToNet(first).blocks));
  EXPECT_EQ(New(), (std::vector<std::string>{"Move" + first.ToString(), "NewTurn"}));
  mark = queue.size();
  Event(kTopic, "on_play", Play(MoveExtensions::ToNet(first).blocks));  // the same move again no longer fits
  EXPECT_TRUE(New().empty());
  // The name game_state is used both ways: from the server it carries a position, from the view it
  // asks for one. Count sees only what the view sent, so the delivery in Started does not add to
  // it.
  EXPECT_EQ(Server().Count("game_state"), 1u);
  EXPECT_EQ(Server().Last("game_state")->topic, kTopic);
}

TEST_F(SpectatorGameViewTest, ACrowningMoveIsPromoted) {
  SpectatorGameView& v = Joined();
  // Bit n of a mask stands for block n: 1 << 13 is the man that Play({13, 4}) moves, and
  // afterwards the king mask must contain 1 << 4.
  Event(kTopic, "game_state", Wire(1ull << 9, 1ull << 13, 0, 1));  // Black to move, its man one step from its far row
  mark = queue.size();
  Event(kTopic, "on_play", Play({13, 4}));
  const Move crowning(Block(13), {Step(Block(4))});
  // The promotion comes after the move that causes it and before the turn changes.
  EXPECT_EQ(New(), (std::vector<std::string>{"Move" + crowning.ToString(), "Promote(" + Block(4).ToString() + ")", "NewTurn"}));
  EXPECT_NE(v.gameState.state().board.kingPieces & (1ull << 4), 0u);
}

TEST_F(SpectatorGameViewTest, AnErroredChannelShowsNetworkLost) {
  Started();
  // Phoenix sends phx_error when a channel fails, so the panel appears although the socket itself
  // has not been lost.
  Event(kTopic, "phx_error");
  EXPECT_EQ(New(), (std::vector<std::string>{"NetworkStatus(L:dialog_message_network_lost)"}));
}

TEST_F(SpectatorGameViewTest, TheEndIsShownOnceAndTheLostNetworkNoMoreAfterIt) {
  SpectatorGameView& v = Started();
  Event(kTopic, "game_ended", {{"result", "black_player"}});
  // The second result differs from the first, so a repeated or overwritten end would show up in
  // the comparison below.
  Event(kTopic, "game_ended", {{"result", "draw"}});
  Server().Lose();
  EXPECT_EQ(New(), (std::vector<std::string>{Ended(QXNetwork::SimpleGameResult::BlackPlayer)}));
  EXPECT_TRUE(v.gameEnded);
  const auto* ended = Last<GameEvents::SimpleGameEnded>(queue);
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->gameContext.game->id, "g7");
}

namespace {

// `name` becomes part of the test's name, so it may hold only letters, digits and underscores.
// `queued` is everything in the queue since construction, and `leaves` says whether the view must
// also send phx_leave.
struct JoinErrorCase {
  const char* name;
  int code;
  std::vector<std::string> queued;
  bool leaves;
};

class SpectatorJoinErrorTest : public SpectatorGameViewTest, public ::testing::WithParamInterface<JoinErrorCase> {};

}  // namespace

// Only 501 ends the watching and leaves the channel. Code 303 also means a missing game, but it
// gets the same panel as the general code 0 and the view stays.
TEST_P(SpectatorJoinErrorTest, IsShownOrEndsTheWatching) {
  Make();
  RefuseJoin(kTopic, GetParam().code);
  EXPECT_EQ(Events(queue), GetParam().queued);
  EXPECT_EQ(Server().Last("phx_leave", kTopic).has_value(), GetParam().leaves);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SpectatorJoinErrorTest,
    ::testing::Values(JoinErrorCase{"Timeout", 1, {"NetworkStatus(L:channel_error_timeout)"}, false},
                      JoinErrorCase{"NotFound", 501, {Ended(QXNetwork::SimpleGameResult::Error)}, true},
                      JoinErrorCase{"GameNotFound", 303, {"NetworkStatus(L:channel_error_backend_domain)"}, false},
                      JoinErrorCase{"BackendDomain", 0, {"NetworkStatus(L:channel_error_backend_domain)"}, false}),
    [](const ::testing::TestParamInfo<JoinErrorCase>& info) { return std::string(info.param.name); });

TEST_F(SpectatorGameViewTest, WithoutAConnectionItShowsTheNetworkLostPanel) {
  // The view asks for its socket while it is being constructed, so the empty one has to be in
  // place before Make.
  services.socket = [] { return std::shared_ptr<phoenix::Socket>(); };
  Make();
  EXPECT_EQ(Events(queue), (std::vector<std::string>{"NetworkStatus(L:dialog_message_network_lost)"}));
  EXPECT_EQ(Server().Count("phx_join"), 0u);
}

TEST_F(SpectatorGameViewTest, EveryOperationButCleanUpFails) {
  SpectatorGameView& v = Started();
  const Move move = v.gameState.AvailableMoveList().at(0);
  const std::vector<std::function<void()>> operations = {
      [&] { v.ProcessMove(move); }, [&] { v.Undo(); }, [&] { v.OfferDraw(); }, [&] { v.Surrender(); },
      [&] { v.AttemptRematch(); }};
  // Each call must throw before it has any effect: the checks after the loop find neither a queued
  // event nor a "play" message.
  for (const auto& operation : operations) EXPECT_THROW(operation(), NotImplementedError);
  EXPECT_TRUE(New().empty());
  EXPECT_EQ(Server().Count("play"), 0u);
  // The fixture's destructor calls CleanUp again on this view, so a repeated call has to be
  // harmless.
  v.CleanUp();
  EXPECT_TRUE(Server().Last("phx_leave", kTopic));
}

// Through the manager: white's player is `local`, both are remote, and a game in progress
// appears as a redraw without any move animation.
TEST_F(SpectatorGameViewTest, TheManagerShowsAGameInProgressAsARedraw) {
  // The manager creates and owns its view through this factory, so the fixture's `view` and
  // `queue` play no part here.
  Start(GameContext(game, eGameType_Spectate),
        [this](GameManager::Environment& env) { env.spectatorView = SpectatorViewFactory(services); });
  ASSERT_NE(dynamic_cast<SpectatorGameView*>(manager->gameView.get()), nullptr);
  EXPECT_NE(dynamic_cast<RemotePlayer*>(manager->players.local), nullptr);
  EXPECT_EQ(manager->players.local, manager->players.white);
  AcceptJoin(kTopic);
  Settle();
  // Four moves from the start give turn 4, the number expected in the side panel's entry below.
  GameState later(ZKGameMode{eGameType_Spectate, eColor_White, 45});
  for (int i = 0; i < 4; ++i) later = later.Apply(later.AvailableMoveList().at(0));
  Event(kTopic, "game_state", Wire(later));
  Settle();
  const auto count = [&](const std::string& prefix) {
    // rfind with position 0 can match only at the beginning of an entry, so arguments after the
    // prefix do not matter.
    return std::count_if(log.begin(), log.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
  };
  EXPECT_EQ(count("pieces.LoadBoard"), 1);
  EXPECT_EQ(count("pieces.AnimateMove"), 0);
  EXPECT_EQ(count("sidepanel.Config(turn 4)"), 1);
}

}  // namespace gametest
