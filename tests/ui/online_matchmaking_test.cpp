/*
 * Follows a ranked search from the online menu through the lobby channel to a match session, and
 * checks each way out of it. Search presses the ranked button and accepts the lobby join, after
 * which the tests feed in lobby events and replies. A found match opens a second channel named
 * after its id, and that channel reports whether the match is ready or declined. The bot button
 * depends on simulated time, so tests advance the clock by seconds around the configured delay.
 */
#include <gtest/gtest.h>

#include "online_fixture.h"
#include "ui/online/MatchmakingPanel.h"
#include "ui/online/OnlinePanel.h"
#include "ui/online/OnlineTemplates.h"

namespace {

using namespace onlinetest;

constexpr const char* kLobby = "matchmaking:lobby";

struct Matchmaking : OnlineTest {
  Matchmaking() {
    right->Panels.push_back(Entry(kPanelOnline, OnlineTemplates::Online));
    right->Panels.push_back(Entry(PanelKey::Panel_Matchmaking, OnlineTemplates::Matchmaking));
    QXNetwork::Configuration configuration = QXNetwork::Configuration::DefaultConfiguration();
    // The waits in the tests are chosen around these 3 seconds: 2.8 falls short of them, 3.2 is
    // past them.
    configuration.matchmakingDisableBotDuration = 3;
    G::App().data->configuration(configuration);
  }

  MatchmakingPanel* panel() const { return Top<MatchmakingPanel>(right); }
  // A null page counts as not showing.
  bool Page(engine::Object* page) const { return page && page->activeSelf(); }

  // From the online menu's ranked button to a running search.
  void Search() {
    Show(kPanelOnline);
    ASSERT_TRUE(Press("RankedButton"));
    ASSERT_NE(panel(), nullptr);
    Joined(kLobby);
  }
};

TEST_F(Matchmaking, SearchesInTheRankedQueueAndOffersTheBotAfterTheConfiguredDelay) {
  Search();
  std::optional<Message> start = Sent(kLobby, "start");
  ASSERT_TRUE(start);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(start->payload, (Json{{"queue", "ranked"}}));
  EXPECT_TRUE(Page(panel()->Searching));
  EXPECT_FALSE(Page(panel()->Found) || Page(panel()->Wait));
  EXPECT_FALSE(Page(panel()->BotMatchButton));

  Seconds(2.8);
  EXPECT_FALSE(Page(panel()->BotMatchButton));
  // 2.8 + 0.4 = 3.2 seconds of searching, just past the delay of 3.
  Seconds(0.4);
  EXPECT_TRUE(Page(panel()->BotMatchButton));
  ASSERT_TRUE(Press("BotMatchButton"));
  EXPECT_TRUE(Sent(kLobby, "bot_match"));
}

TEST_F(Matchmaking, AMatchFoundBeforeTheDelayHidesTheBotButtonForGood) {
  Search();
  Seconds(1);
  Event(kLobby, "match_found", Json{{"id", "S1"}});
  EXPECT_FALSE(Page(panel()->Searching));
  EXPECT_TRUE(Page(panel()->Found) && Page(panel()->Wait));
  EXPECT_TRUE(Sent("matchmaking:S1", "phx_join"));
  // With the first second this makes 6, twice the delay, so a timer still running would have
  // brought the button up by now.
  Seconds(5);
  EXPECT_FALSE(Page(panel()->BotMatchButton));
}

TEST_F(Matchmaking, ADeclinedMatchLeavesTheSessionAndSearchesAgainOnTheSameLobby) {
  Search();
  Event(kLobby, "match_found", Json{{"id", "S1"}});
  Joined("matchmaking:S1");
  Event("matchmaking:S1", "match_declined", Json::object());
  // The session channel is left but the lobby channel is kept: two starts go out over a single
  // lobby join.
  EXPECT_EQ(Count("matchmaking:S1", "phx_leave"), 1);
  EXPECT_EQ(Count(kLobby, "start"), 2);
  EXPECT_EQ(Count(kLobby, "phx_join"), 1);
  EXPECT_TRUE(Page(panel()->Searching));
  EXPECT_FALSE(Page(panel()->Found));
  // The bot delay starts again with the new search.
  Seconds(3.2);
  EXPECT_TRUE(Page(panel()->BotMatchButton));
}

TEST_F(Matchmaking, AReadyMatchStartsTheOnlineGame) {
  Search();
  Event(kLobby, "match_found", Json{{"id", "S2"}});
  // The session has to be joined before its events count, as with the lobby.
  Joined("matchmaking:S2");
  Event("matchmaking:S2", "match_ready", Json{{"match", GameJson("g1", "Ranked")}});
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].game.id, "g1");
  EXPECT_EQ(started[0].type, eGameType_Online);
}

TEST_F(Matchmaking, InsufficientCoinsShowsTheCoinsDialogAndKeepsSearching) {
  Search();
  // This error answers the start message, not the join, so the lobby channel stays open and the
  // search page can stay up behind the dialog.
  Reply(kLobby, "start", "error", Json{{"code", 401}});
  Frames(10);
  ASSERT_NE(Top<SmartDialog>(dialogs), nullptr);
  EXPECT_EQ(Top<SmartDialog>(dialogs)->meta.title, Text("dialog_title_insufficient_coins"));
  EXPECT_EQ(right->topKey(), PanelKey::Panel_Matchmaking);
  EXPECT_TRUE(Page(panel()->Searching));
}

// Pairs the error code of a refused start with the dialog term it should lead to.
struct StartRefusal {
  int code;
  const char* message;  // empty: nothing happens
};

class StartRefusals : public Matchmaking, public ::testing::WithParamInterface<StartRefusal> {};

TEST_P(StartRefusals, ReactByCode) {
  Search();
  Reply(kLobby, "start", "error", Json{{"code", GetParam().code}});
  Frames(30);
  // Looks at the first character, so message has to point to a string and may not be null.
  if (*GetParam().message) {
    EXPECT_EQ(right->topKey(), PanelKey::Panel_ChooseGameMode);
    EXPECT_EQ(DialogMessage(), Text(GetParam().message));
    // Going back also has to give up the lobby channel, and do so just once.
    EXPECT_EQ(Count(kLobby, "phx_leave"), 1);
  } else {
    EXPECT_EQ(right->topKey(), PanelKey::Panel_Matchmaking);
    EXPECT_FALSE(DialogMessage());
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, StartRefusals,
                         ::testing::Values(StartRefusal{0, "channel_error_backend_domain"},
                                           StartRefusal{1, "channel_error_timeout"}, StartRefusal{999, ""}));

TEST_F(Matchmaking, CancelGoesBackAndLeavesBothChannels) {
  Search();
  // The session join is never answered here, so cancelling has to leave a channel whose join is
  // still pending.
  Event(kLobby, "match_found", Json{{"id", "S3"}});
  ASSERT_TRUE(Press("CancelButton"));
  // Cancelling returns to the online menu the search came from, while the error paths land on the
  // game mode choice.
  EXPECT_EQ(right->topKey(), kPanelOnline);
  EXPECT_EQ(Count(kLobby, "phx_leave"), 1);
  EXPECT_EQ(Count("matchmaking:S3", "phx_leave"), 1);
  // The bot task died with the search.
  Seconds(4);
  // Four seconds exceed the delay of 3, so a bot timer that outlived the panel would have had time
  // to fire.
  EXPECT_EQ(Count(kLobby, "bot_match"), 0);
}

TEST_F(Matchmaking, OfflineGoesBackWithTheNetworkLostMessage) {
  // Set before the menu opens, so the search starts without a connection and no lobby join is
  // simulated.
  online = false;
  Show(kPanelOnline);
  ASSERT_TRUE(Press("RankedButton"));
  Frames(30);
  EXPECT_EQ(right->topKey(), PanelKey::Panel_ChooseGameMode);
  EXPECT_EQ(DialogMessage(), Text("dialog_message_network_lost"));
}

}  // namespace
