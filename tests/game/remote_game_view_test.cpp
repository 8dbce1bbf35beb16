// The online game view against a scripted server: what it queues at the start, the join
// results, moves played back by the server (and those that do not fit), positions from
// the server, the end, chat both ways, draw and rematch notices, and the game as the
// manager shows it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "game/HumanPlayer.h"
#include "game/RemoteGameView.h"
#include "rules/MoveExtensions.h"

namespace gametest {
namespace {

// The topic is built from the game's id, g7, so it has to follow the fixture's game if that id
// changes.
constexpr const char* kTopic = "matches:g7";

class RemoteGameViewTest : public OnlineTest {
 protected:
  RemoteGameViewTest() {
    // The event is captured by value, as the loop variable is gone when the handler runs, and is
    // stored with its token so that the destructor can unsubscribe from the right one.
    for (auto* e : {&UIEvents::Game::DrawProposed(), &UIEvents::Game::DrawDeclined(), &UIEvents::Game::RematchRequested(),
                    &UIEvents::Game::RematchFailed()})
      tokens.emplace_back(e, e->Subscribe([this, e] { raised.push_back(Name(e)); }));
  }
  ~RemoteGameViewTest() override {
    // The view goes first, while the queue and the services it works with still exist. A test may
    // have cleaned it up already; a second CleanUp does not leave the channel again.
    if (view) view->CleanUp();
    view.reset();
    for (auto& [event, token] : tokens) event->Unsubscribe(token);
  }
  static std::string Name(const QXEvent<>* e) {
    if (e == &UIEvents::Game::DrawProposed()) return "DrawProposed";
    if (e == &UIEvents::Game::DrawDeclined()) return "DrawDeclined";
    if (e == &UIEvents::Game::RematchRequested()) return "RematchRequested";
    // The comparison is by address, and RematchFailed is what remains of the four events
    // subscribed to above.
    return "RematchFailed";
  }

  // A view of its own, joined and past its first events.
  RemoteGameView& Joined() {
    view = std::make_unique<RemoteGameView>(GameContext(game, eGameType_Online), queue, services);
    AcceptJoin(kTopic);
    // Skips GameReady, Reload and the join's NetworkStatus, so New() lists what a test causes
    // itself. No turn is open yet, as game_ready has not been sent.
    mark = queue.size();
    return *view;
  }
  std::vector<std::string> New() const { return Events(queue, mark); }

  // No manager takes events out of this queue, so they pile up and an index such as mark stays
  // valid.
  GameEventQueue queue;
  std::unique_ptr<RemoteGameView> view;
  std::size_t mark = 0;
  std::vector<std::string> raised;
  std::vector<std::pair<QXEvent<>*, QXEvent<>::Token>> tokens;
};

}  // namespace

TEST_F(RemoteGameViewTest, ShowsThePositionAtOnceAndJoinsTheMatch) {
  RemoteGameView v(GameContext(game, eGameType_Online), queue, services);
  EXPECT_EQ(Events(queue), (std::vector<std::string>{"GameReady", "Reload"})) << "no turn before game_ready";
  std::optional<nettest::Message> join = Server().Last("phx_join");
  ASSERT_TRUE(join);
  EXPECT_EQ(join->topic, kTopic);
  EXPECT_EQ(join->payload, QXNetwork::Json::object());
  AcceptJoin(kTopic);
  // A successful join reports a status without an error, which is what makes the manager take away
  // a network panel that may be open.
  EXPECT_EQ(Events(queue, 2), (std::vector<std::string>{"NetworkStatus()"}));
  EXPECT_FALSE(Last<GameEvents::NetworkStatus>(queue)->error);
  Event(kTopic, "game_ready");
  EXPECT_EQ(Events(queue, 3), (std::vector<std::string>{"NewTurn"}));
  v.CleanUp();
}

TEST_F(RemoteGameViewTest, AGameWithoutItsIdIsRefused) {
  // The channel's topic needs the id, so the constructor throws before there is anything to join.
  game.id.reset();
  EXPECT_THROW(RemoteGameView(GameContext(game, eGameType_Online), queue, services), std::invalid_argument);
}

TEST_F(RemoteGameViewTest, WithoutAConnectionItShowsTheNetworkLostPanelAndSendsNothing) {
  // The view gets no socket at all. It must still show the position and accept the calls below
  // without sending anything.
  services.socket = [] { return std::shared_ptr<phoenix::Socket>(); };
  RemoteGameView v(GameContext(game, eGameType_Online), queue, services);
  EXPECT_EQ(Events(queue), (std::vector<std::string>{"GameReady", "Reload", "NetworkStatus(L:dialog_message_network_lost)"}));
  v.ProcessMove(GameContext(game, eGameType_Online).state.AvailableMoveList().at(0));
  v.OfferDraw();
  EXPECT_EQ(Server().Count("phx_join"), 0u);
  EXPECT_EQ(Server().Count("play"), 0u);
  v.CleanUp();
}

namespace {

struct JoinErrorCase {
  const char* name;
  int code;
  std::vector<std::string> queued;
  bool leaves;
};

class RemoteJoinErrorTest : public RemoteGameViewTest, public ::testing::WithParamInterface<JoinErrorCase> {};

}  // namespace

TEST_P(RemoteJoinErrorTest, IsShownOrEndsTheGame) {
  view = std::make_unique<RemoteGameView>(GameContext(game, eGameType_Online), queue, services);
  RefuseJoin(kTopic, GetParam().code);
  // The first two events are GameReady and Reload, which are queued before the server answers the
  // join.
  EXPECT_EQ(Events(queue, 2), GetParam().queued);
  EXPECT_EQ(Server().Last("phx_leave", kTopic).has_value(), GetParam().leaves);
  // A game the server does not know is turned into an end of its own with nothing won or lost and
  // no rematch, and the channel is left. The other codes keep the game and show a status.
  if (GetParam().code == 303) {
    const auto* ended = Last<GameEvents::GameEnded>(queue);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->gameResult.coinsDelta, 0);
    EXPECT_EQ(ended->gameResult.ratingDelta, 0);
    EXPECT_FALSE(ended->gameResult.rematchAvailable);
    EXPECT_TRUE(view->gameEnded);
  }
}

// Code 999 stands for whatever the view has no text for: it gives the same message as code 0.
INSTANTIATE_TEST_SUITE_P(
    Codes, RemoteJoinErrorTest,
    ::testing::Values(JoinErrorCase{"Timeout", 1, {"NetworkStatus(L:channel_error_timeout)"}, false},
                      JoinErrorCase{"GameNotFound", 303, {"GameEnded(error)"}, true},
                      JoinErrorCase{"BackendDomain", 0, {"NetworkStatus(L:channel_error_backend_domain)"}, false},
                      JoinErrorCase{"Unlisted", 999, {"NetworkStatus(L:channel_error_backend_domain)"}, false}),
    [](const ::testing::TestParamInfo<JoinErrorCase>& info) { return std::string(info.param.name); });

TEST_F(RemoteGameViewTest, AJoinThatNeverAnswersIsShownAsATimeout) {
  view = std::make_unique<RemoteGameView>(GameContext(game, eGameType_Online), queue, services);
  // 220 steps of 0.05 s make 11 s, so the join's time limit has to run out within that span.
  for (int i = 0; i < 220; ++i) engine->Step(0.05);
  EXPECT_EQ(Events(queue, 2), (std::vector<std::string>{"NetworkStatus(L:channel_error_timeout)"}));
}

TEST_F(RemoteGameViewTest, AClosedOrErroredChannelShowsNetworkLost) {
  for (const char* event : {"phx_close", "phx_error"}) {
    Joined();
    Event(kTopic, event);
    EXPECT_EQ(New(), (std::vector<std::string>{"NetworkStatus(L:dialog_message_network_lost)"})) << event;
    // The next pass constructs its view before the old one is destroyed, so the old one has to
    // leave the channel here or both would be on the same topic.
    view->CleanUp();
  }
}

TEST_F(RemoteGameViewTest, TheFirstEndCountsAndTheLostNetworkIsNoLongerShownAfterIt) {
  Joined();
  Event(kTopic, "game_ended", {{"result", {{"status", "won"}, {"coins_delta", 50}, {"rating_delta", 12}, {"rematch_available", true}}}});
  Event(kTopic, "game_ended", {{"result", {{"status", "lost"}}}});
  // The connection is lost after the end. Together with the second end this queues nothing, so one
  // event remains and it still carries the first result.
  Server().Lose();
  EXPECT_EQ(New(), (std::vector<std::string>{"GameEnded(won)"}));
  const auto* ended = Last<GameEvents::GameEnded>(queue);
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->gameResult.coinsDelta, 50);
  EXPECT_EQ(ended->gameResult.ratingDelta, 12);
  EXPECT_TRUE(ended->gameResult.rematchAvailable);
  EXPECT_EQ(ended->gameContext.game->id, "g7");
}

TEST_F(RemoteGameViewTest, TheLocalMoveIsSentAndAppliedOnlyWhenThePlayComesBack) {
  RemoteGameView& v = Joined();
  // A copy of the position before the move, so that the move list does not depend on what the view
  // does next.
  const GameState start = v.gameState;
  const Move move = start.AvailableMoveList().at(0);
  v.ProcessMove(move);
  ASSERT_TRUE(Server().Last("play"));
  EXPECT_EQ(Server().Last("play")->payload, QXNetwork::Json(MoveExtensions::ToNet(move).ToJson()));
  EXPECT_TRUE(New().empty()) << "nothing is applied on sending";
  EXPECT_TRUE(v.gameState.Load(GameState::Serialized::Of(start.state())) == std::nullopt);

  // The server sends back the same squares that were sent. Only now does the move reach the queue,
  // followed by the turn of the other side.
  Event(kTopic, "on_play", Play(MoveExtensions::ToNet(move).blocks));
  EXPECT_EQ(New(), (std::vector<std::string>{"Move" + move.ToString(), "NewTurn"}));
  EXPECT_EQ(v.gameState.turn(), eColor_Black);
}

TEST_F(RemoteGameViewTest, AMoveThatDoesNotFitAsksForTheWholePosition) {
  RemoteGameView& v = Joined();
  Event(kTopic, "on_play", Play({40, 33}));  // a black move while white is to move
  Event(kTopic, "on_play", Play({18, 27, 36, 45}));  // no move has this shape
  EXPECT_TRUE(New().empty());
  // Each rejected play asks for the position once, and the local position stays as it was, with
  // White to move.
  EXPECT_EQ(Server().Count("game_state"), 2u);
  EXPECT_EQ(v.gameState.turn(), eColor_White);
}

TEST_F(RemoteGameViewTest, TheServerPositionReplacesTheLocalOneOnlyWhenItDiffers) {
  RemoteGameView& v = Joined();
  Event(kTopic, "on_game_state", Wire(v.gameState));
  EXPECT_TRUE(New().empty()) << "the same position causes no redraw";
  // Apply returns the new position and leaves the view's own alone, which is why the message below
  // still counts as a difference.
  const GameState after = v.gameState.Apply(v.gameState.AvailableMoveList().at(0));
  Event(kTopic, "on_game_state", Wire(after));
  EXPECT_EQ(New(), (std::vector<std::string>{"Reload", "NewTurn"}));
  EXPECT_EQ(v.gameState.turn(), eColor_Black);
  EXPECT_EQ(v.gameState.state().board.whitePieces, after.state().board.whitePieces);
}

TEST_F(RemoteGameViewTest, AManReachingTheFarRowIsPromoted) {
  RemoteGameView& v = Joined();
  // A white man on 48 (row 6, column 0) is one step from 57 (row 7, column 1), the far row. Black
  // keeps a man on 9, so the game goes on and a NewTurn can follow the promotion.
  Event(kTopic, "on_game_state", Wire(1ull << 48, 1ull << 9, 0, 0));
  mark = queue.size();
  Event(kTopic, "on_play", Play({48, 57}));
  const Move crowning(Block(48), {Step(Block(57))});
  EXPECT_EQ(New(), (std::vector<std::string>{"Move" + crowning.ToString(), "Promote(" + Block(57).ToString() + ")", "NewTurn"}));
  EXPECT_NE(v.gameState.state().board.kingPieces & (1ull << 57), 0u);
}

TEST_F(RemoteGameViewTest, AWinningPlayQueuesNoTurnAndWaitsForTheServersEnd) {
  RemoteGameView& v = Joined();
  // White takes Black's last man: 18 x 27 -> 36.
  Event(kTopic, "on_game_state", Wire(1ull << 18, 1ull << 27, 0, 0));
  mark = queue.size();
  Event(kTopic, "on_play", Play({18, 27, 36}));
  // The move is the one event queued. The local rules already see the game as over, but gameEnded
  // stays false until the server reports the end with its result.
  ASSERT_EQ(New().size(), 1u);
  EXPECT_NE(v.gameState.status(), eGameStatus_Running);
  EXPECT_FALSE(v.gameEnded);
}

TEST_F(RemoteGameViewTest, ChatGoesOutOnTheChannelAndComesBackWithThisDevicesTime) {
  ChatManager history(game.blackPlayer, [] { return 20; });
  chat = &history;
  Joined();
  QXNetwork::Chat line;
  line.Message = "hello";
  line.Timestamp = QXNetwork::DateTime::Parse("2026-12-23T12:59:00Z");
  // The line is sent through the UI event, not by a call on the view, so the view's subscription
  // is tested as well.
  UIEvents::Game::ChatPerformed().Trigger(line);
  ASSERT_TRUE(Server().Last("chat", kTopic));
  EXPECT_EQ(Server().Last("chat")->payload, (QXNetwork::Json{{"message", "hello"}, {"timestamp", "2026-12-23T12:59:00Z"}}));
  EXPECT_TRUE(history.ChatRecords().empty()) << "a sent line is shown only when it comes back";

  Event(kTopic, "on_chat", {{"chat", {{"message", "hi back"}, {"timestamp", "2020-01-01T00:00:00Z"}}},
                            {"player", QXNetwork::ToJson(game.blackPlayer)}});
  ASSERT_EQ(history.ChatRecords().size(), 1u);
  const ChatRecord& record = history.ChatRecords()[0];
  EXPECT_EQ(record.Entry.Chat.Message, "hi back");
  EXPECT_EQ(record.Entry.Chat.Timestamp, now) << "the receiving device's time, not the sender's";
  EXPECT_TRUE(record.IsRemote);
  // history is a local of this test, so the fixture must let go of its address before it is
  // destroyed.
  chat = nullptr;
}

TEST_F(RemoteGameViewTest, ChatStopsAfterCleanUpAndTheChannelIsLeft) {
  RemoteGameView& v = Joined();
  v.CleanUp();
  EXPECT_TRUE(Server().Last("phx_leave", kTopic));
  QXNetwork::Chat line;
  line.Message = "late";
  // After CleanUp the view no longer listens to this event, so nothing is sent although the line
  // is raised as before.
  UIEvents::Game::ChatPerformed().Trigger(line);
  EXPECT_EQ(Server().Count("chat"), 0u);
  Event(kTopic, "phx_error");
  EXPECT_TRUE(New().empty()) << "a channel the game left reports nothing";
  v.CleanUp();
  EXPECT_EQ(Server().Count("phx_leave"), 1u) << "left once";
}

TEST_F(RemoteGameViewTest, SidePanelOperationsPush) {
  RemoteGameView& v = Joined();
  v.OfferDraw();
  v.Surrender();
  v.AttemptRematch();
  EXPECT_TRUE(Server().Last("tie", kTopic));
  EXPECT_TRUE(Server().Last("surrender", kTopic));
  EXPECT_TRUE(Server().Last("rematch", kTopic));
  // Caught by hand so that the message can be compared too, which EXPECT_THROW would not do.
  // Coming past the call without an exception is a failure.
  try {
    v.Undo();
    ADD_FAILURE() << "undo accepted";
  } catch (const NotSupportedError& e) {
    EXPECT_STREQ(e.what(), "Can't undo in an online match");
  }
}

TEST_F(RemoteGameViewTest, DrawAndRematchNoticesAreRaised) {
  Joined();
  Event(kTopic, "tie_proposed");
  Event(kTopic, "tie_declined");
  Event(kTopic, "rematch_failed");
  EXPECT_EQ(raised, (std::vector<std::string>{"DrawProposed", "DrawDeclined", "RematchFailed"}));
  EXPECT_TRUE(New().empty());
  // The opponent's request waits its turn in the queue, behind the end of the game.
  Event(kTopic, "rematch_requested");
  ASSERT_EQ(New(), (std::vector<std::string>{"Invoke"}));
  // The action is run by hand, as no manager is there to do it. Until then the request has been
  // queued but not raised.
  Last<GameEvents::Invoke>(queue)->action();
  EXPECT_EQ(raised.back(), "RematchRequested");
}

namespace {

struct RematchReplyCase {
  const char* name;
  int code;
  bool insufficientCoins;
};

class RematchReplyTest : public RemoteGameViewTest, public ::testing::WithParamInterface<RematchReplyCase> {};

}  // namespace

TEST_P(RematchReplyTest, LackOfCoinsOpensTheDialogEverythingElseIsAFailedRematch) {
  RemoteGameView& v = Joined();
  v.AttemptRematch();
  // The error answers the very message that carried the request, so the view handles it as the
  // reply to its rematch push and not as an event on the channel.
  Server().Reply(*Server().Last("rematch"), "error", QXNetwork::Json{{"code", GetParam().code}});
  if (GetParam().insufficientCoins) {
    EXPECT_EQ(New(), (std::vector<std::string>{"InsufficientFunds"}));
    EXPECT_TRUE(raised.empty());
  } else {
    EXPECT_TRUE(New().empty());
    EXPECT_EQ(raised, (std::vector<std::string>{"RematchFailed"}));
  }
}

// Code 301 is the one that opens the dialog. Code 201 is also named for funds but counts as a
// plain failed rematch.
INSTANTIATE_TEST_SUITE_P(Codes, RematchReplyTest,
                         ::testing::Values(RematchReplyCase{"InsufficientFunds", 301, true},
                                           RematchReplyCase{"Unavailable", 302, false},
                                           RematchReplyCase{"Backend", 0, false},
                                           RematchReplyCase{"RoomFunds", 201, false}),
                         [](const ::testing::TestParamInfo<RematchReplyCase>& info) { return std::string(info.param.name); });

TEST_F(RemoteGameViewTest, ARematchTimeoutIsAFailedRematch) {
  RemoteGameView& v = Joined();
  v.AttemptRematch();
  // Again 11 s of steps without a reply; running out of time raises the same notice as a refusal.
  for (int i = 0; i < 220; ++i) engine->Step(0.05);
  EXPECT_EQ(raised, (std::vector<std::string>{"RematchFailed"}));
}

TEST_F(RemoteGameViewTest, AFulfilledRematchQueuesTheNextGameUnderTheNewId) {
  Joined();
  Event(kTopic, "rematch_fulfilled", {{"game_id", "g8"}});
  ASSERT_EQ(New(), (std::vector<std::string>{"Rematch"}));
  const GameContext& next = Last<GameEvents::Rematch>(queue)->gameContext;
  ASSERT_TRUE(next.game);
  // Comparing with a copy that differs in the id alone proves that players, time limit and the
  // rest carry over unchanged.
  QXNetwork::Game expected = game;
  expected.id = "g8";
  EXPECT_EQ(*next.game, expected);
  EXPECT_EQ(next.state.mode().gameType, eGameType_Online);
  EXPECT_EQ(next.state.mode().color, eColor_White);
}

// Through the manager: the human's own move is drawn once, when the server plays it back.
class RemoteGameManagerTest : public OnlineTest {
 protected:
  GameManager& StartOnline() {
    return Start(GameContext(game, eGameType_Online), [this](GameManager::Environment& env) {
      env.onlineView = OnlineViewFactory(services);
    });
  }
  int Count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
  }
};

TEST_F(RemoteGameManagerTest, TheLocalMoveIsDrawnOnceWhenTheServerPlaysItBack) {
  StartOnline();
  // The fixture is pointed at the chat inside the manager, so the pointer has to be cleared before
  // the manager is destroyed.
  chat = &manager->chat;
  AcceptJoin(kTopic);
  Settle();
  EXPECT_EQ(manager->players.current, nullptr) << "no turn before game_ready";
  Event(kTopic, "game_ready");
  Settle();
  auto* human = dynamic_cast<HumanPlayer*>(manager->players.current);
  ASSERT_NE(human, nullptr);
  const Move move = sprites->made->available.at(0);
  // Plays the human's drag on the fake tiles. The move goes to the server on a later frame, and
  // nothing is applied to the pieces until it comes back.
  dynamic_cast<FakeTiles*>(human->tilesController())->Walk(move);
  Settle();
  ASSERT_TRUE(Server().Last("play"));
  EXPECT_EQ(Count("pieces.Apply"), 0);

  Event(kTopic, "on_play", Play(MoveExtensions::ToNet(move).blocks));
  Settle();
  EXPECT_EQ(Count("pieces.Apply"), 1);
  // HumanPlayer's TurnEnded returns false for the move it walked itself, so the pieces are updated
  // without being moved a second time.
  EXPECT_EQ(Count("pieces.AnimateMove"), 0) << "the dragged piece is already where it belongs";
  EXPECT_EQ(manager->players.current, manager->players.other);
  chat = nullptr;
}

TEST_F(RemoteGameManagerTest, ARematchRefusedForLackOfCoinsOpensTheInsufficientCoinsDialog) {
  StartOnline();
  AcceptJoin(kTopic);
  Event(kTopic, "game_ended", {{"result", {{"status", "lost"}, {"rematch_available", true}}}});
  Settle();
  // Where a single-player game starts the next one itself, this asks the server. The refusal comes
  // back as an InsufficientFunds event, and the manager opens the dialog when it takes that event
  // from the queue.
  manager->RequestRematch();
  Server().Reply(*Server().Last("rematch"), "error", QXNetwork::Json{{"code", 301}});
  Settle();
  EXPECT_EQ(Count("dialogs.InsufficientCoins"), 1);
}

TEST_F(RemoteGameManagerTest, TheOpponentsRematchRequestIsShownAfterTheEndOfTheGame) {
  // The end arrives while a piece still moves, and the opponent's request right after it:
  // the rematch panel that shows the request exists only once the end has been shown.
  StartOnline();
  AcceptJoin(kTopic);
  Settle();
  QXEvent<>::Token token = UIEvents::Game::RematchRequested().Subscribe([this] { log.push_back("RematchRequested"); });
  int moving = 0;
  // A running tween holds the queue for half a second, so both messages below arrive while the end
  // cannot yet be shown.
  tweens.Value(&moving, 0.0f, 1.0f, 0.5f, nullptr);
  const std::size_t from = log.size();
  Event(kTopic, "game_ended", {{"result", {{"status", "won"}, {"rematch_available", true}}}});
  Event(kTopic, "rematch_requested");
  Settle();
  // Unsubscribes before the assertions, since a failed ASSERT returns at once and would leave
  // behind a handler that captures this fixture.
  UIEvents::Game::RematchRequested().Unsubscribe(token);
  const Log after = Since(from);
  const auto shown = std::find(after.begin(), after.end(), "show(" + std::to_string(static_cast<int>(PanelKey::Panel_Rematch)) + ")");
  const auto requested = std::find(after.begin(), after.end(), "RematchRequested");
  ASSERT_NE(shown, after.end());
  ASSERT_NE(requested, after.end());
  // Both positions are counted from the start of the same copied log, so the smaller number is the
  // earlier entry.
  EXPECT_LT(shown - after.begin(), requested - after.begin());
}

TEST_F(RemoteGameManagerTest, TheManagerOwnsAnEmptyBlockedChatWithTheOpponent) {
  StartOnline();
  EXPECT_TRUE(manager->chat.ChatRecords().empty());
  // The chat starts without consent, and its opponent is the black player because the user plays
  // White in this game.
  EXPECT_FALSE(manager->chat.ConsentGiven);
  EXPECT_EQ(manager->chat.opponent(), game.blackPlayer);
}

}  // namespace gametest
