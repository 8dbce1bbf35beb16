/*
 * Drives two list screens through a simulated app: the spectators' list of live games and the
 * leaderboard. Each fixture's constructor registers its screens with the left and right panel
 * controllers, so a test shows a panel key and then inspects what is on top. Live games arrive as
 * lobby channel events, so the panel has to be shown and the lobby joined before an event means
 * anything. Leaderboard rows come from data stored in the app, which has to be there before the
 * panel is shown. Failures are judged by the panel the user lands on and the text of the dialog.
 */
#include <gtest/gtest.h>

#include "online_fixture.h"
#include "ui/online/GamePanel.h"
#include "ui/online/LeaderboardPanel_Left.h"
#include "ui/online/OnlineTemplates.h"

namespace {

using namespace onlinetest;

constexpr const char* kLobby = "spectator:lobby";

// One key is registered on both controllers, so a single Show puts the details on the right and
// the list on the left.
struct LiveGames : OnlineTest {
  LiveGames() {
    right->Panels.push_back(Entry(PanelKey::Panel_Games, OnlineTemplates::GameDetails));
    left->Panels.push_back(Entry(PanelKey::Panel_Games, OnlineTemplates::GameList));
  }
  // Looked up again at each call instead of kept in a field, so it follows whatever panel is now
  // on top of the left controller.
  GamePanel* list() const { return Top<GamePanel>(left); }
  // The order is the protocol's: the panel joins the lobby when shown, asks for the list once the
  // join is accepted, and only then gets its answer. The function returns void because gtest's
  // ASSERT macros return from the function they stand in.
  void OpenList(Json games) {
    Show(PanelKey::Panel_Games);
    ASSERT_NE(list(), nullptr);
    Joined(kLobby);
    ASSERT_TRUE(Sent(kLobby, "list"));
    Event(kLobby, "game_list", Json{{"games", std::move(games)}});
  }
};

TEST_F(LiveGames, ListFollowsTheLobbyAndAnEndedSelectedGameClearsTheSelection) {
  OpenList(Json::array({GameJson("g1", "One"), GameJson("g2", "Two")}));
  EXPECT_EQ(list()->GameAmount(), 2);
  EXPECT_FALSE(list()->GamesSpinner->activeSelf());
  Event(kLobby, "game_added", Json{{"game", GameJson("g3", "Three")}});
  EXPECT_EQ(list()->GameAmount(), 3);
  EXPECT_FALSE(Named("JoinGameButton")->interactable);

  ASSERT_TRUE(Press("Game_g2"));
  EXPECT_TRUE(Named("JoinGameButton")->interactable);
  // The removed game is the selected one, so the row count drops from 3 to 2 and the join button
  // has to switch off with the selection.
  Event(kLobby, "game_removed", Json{{"game_id", "g2"}});
  EXPECT_EQ(list()->GameAmount(), 2);
  EXPECT_FALSE(list()->selectedGame);
  EXPECT_FALSE(Named("JoinGameButton")->interactable);
}

TEST_F(LiveGames, RowShowsTheNameAndTheMeanRatingsRank) {
  OpenList(Json::array({GameJson("g1", "One")}));
  GameRow* row = list()->FindRow("g1");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->NameLabel->text, "One");
  // The test passes no ratings of its own, so 1500 depends on what GameJson in the fixture
  // provides.
  EXPECT_EQ(row->game.rating(), 1500);
  EXPECT_TRUE(row->RankSprite->object().activeSelf());
}

TEST_F(LiveGames, WatchingTheSelectedGameStartsTheSpectatorGame) {
  OpenList(Json::array({GameJson("g1", "One")}));
  ASSERT_TRUE(Press("Game_g1"));
  ASSERT_TRUE(Press("JoinGameButton"));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].game.id, "g1");
  EXPECT_EQ(started[0].type, eGameType_Spectate);
}

TEST_F(LiveGames, WatchingAfterTheConnectionDroppedGoesBackWithTheNetworkLostMessage) {
  OpenList(Json::array({GameJson("g1", "One")}));
  ASSERT_TRUE(Press("Game_g1"));
  // The connection drops only after the list has loaded and a row is selected, so this exercises
  // the check made when the button is pressed, not the one made on opening.
  online = false;
  ASSERT_TRUE(Press("JoinGameButton"));
  Frames(30);
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(right->topKey(), PanelKey::Panel_ChooseGameMode);
  EXPECT_EQ(DialogMessage(), Text("dialog_message_network_lost"));
}

// Pairs the code of a refused lobby join with the localization term of the dialog it should raise.
struct LobbyRefusal {
  int code;
  const char* message;
};

class LiveGamesRefusals : public LiveGames, public ::testing::WithParamInterface<LobbyRefusal> {};

TEST_P(LiveGamesRefusals, GoBackWithTheirMessage) {
  // OpenList would accept the join, so the panel is shown directly and the join is refused
  // instead.
  Show(PanelKey::Panel_Games);
  JoinRefused(kLobby, GetParam().code);
  Frames(30);
  EXPECT_EQ(right->topKey(), PanelKey::Panel_ChooseGameMode);
  EXPECT_EQ(DialogMessage(), Text(GetParam().message));
}

// Codes 0 and 303 share one message. Code 1 gives the unknown-error text here, while the
// matchmaking and room screens report a timeout for it.
INSTANTIATE_TEST_SUITE_P(Codes, LiveGamesRefusals,
                         ::testing::Values(LobbyRefusal{0, "channel_error_backend_domain"},
                                           LobbyRefusal{303, "channel_error_backend_domain"},
                                           LobbyRefusal{1, "generic_message_unknown_error"}));

// --- leaderboard

struct Leaderboard : OnlineTest {
  Leaderboard() {
    right->Panels.push_back(Entry(PanelKey::Panel_Leaders, OnlineTemplates::LeaderboardOwn));
    left->Panels.push_back(Entry(PanelKey::Panel_Leaders, OnlineTemplates::Leaderboard));
    // Settings serves only as something to put on top of the leaderboard and come back from.
    right->Panels.push_back(Entry(PanelKey::Panel_Settings, PlainScreen));
  }
  static QXNetwork::LeaderboardEntry Row(const char* name, int rating, int delta, int position) {
    QXNetwork::LeaderboardEntry e;
    e.username = name;
    e.rating = rating;
    e.delta = delta;
    e.position = position;
    return e;
  }
  // Builds a fresh LeaderboardData on each call and fills only the global board, so entries from
  // an earlier call are not carried over.
  void Store(std::vector<QXNetwork::LeaderboardEntry> entries) {
    QXNetwork::LeaderboardData data;
    data.global.entries = std::move(entries);
    G::App().data->leaderboards(data);
  }
  LeaderboardPanel_Left* board() const { return Top<LeaderboardPanel_Left>(left); }
  // Children already marked as destroyed may still hang in the grid, so they are skipped;
  // otherwise rows from an earlier fill could be counted with the current ones.
  std::vector<LeaderboardRow*> Rows() const {
    std::vector<LeaderboardRow*> rows;
    for (std::size_t i = 0; i < board()->grid->childCount(); ++i)
      if (!board()->grid->child(i).IsDestroyed())
        rows.push_back(board()->grid->child(i).GetComponent<LeaderboardRow>());
    return rows;
  }
};

TEST_F(Leaderboard, RowsFollowTheStoredOrderWithOneMarkForTheDelta) {
  Store({Row("Ana", 1810, -3, 1), Row("Bo", 1700, 2, 2), Row("سلام", 1650, 0, 3)});
  Show(PanelKey::Panel_Leaders);
  ASSERT_NE(board(), nullptr);
  std::vector<LeaderboardRow*> rows = Rows();
  // Has to be an ASSERT, since the loop below indexes the three-element table by row number.
  ASSERT_EQ(rows.size(), 3u);
  // A negative delta lights the up arrow, a positive one the down arrow and zero the dot: -3, 2
  // and 0 give up, down and same, with exactly one mark per row.
  struct Expect {
    const char* position;
    const char* rating;
    bool up, down, same;
  } expected[] = {{"1", "1810", true, false, false}, {"2", "1700", false, true, false}, {"3", "1650", false, false, true}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i]->PositionLabel->text, expected[i].position);
    EXPECT_EQ(rows[i]->RatingLabel->text, expected[i].rating);
    EXPECT_EQ(rows[i]->UpArrow->activeSelf(), expected[i].up);
    EXPECT_EQ(rows[i]->DownArrow->activeSelf(), expected[i].down);
    EXPECT_EQ(rows[i]->SameDot->activeSelf(), expected[i].same);
  }
  EXPECT_EQ(rows[0]->UsernameLabel->text, "Ana");
  // Kept in reading order: the label shapes Arabic when it draws, shaping it here would do it twice.
  EXPECT_EQ(rows[2]->UsernameLabel->text, "سلام");
}

TEST_F(Leaderboard, ComingBackFromAPanelOnTopListsEveryEntryOnce) {
  Store({Row("Ana", 1810, 0, 1), Row("Bo", 1700, 0, 2)});
  Show(PanelKey::Panel_Leaders);
  Show(PanelKey::Panel_Settings);
  UIEvents::Panels::Back().Trigger(PanelControllerKey::MenuRight);
  Frames(2);
  // Filling the grid again on return without clearing it would give 4 rows instead of 2.
  EXPECT_EQ(board()->RowAmount(), 2);
}

TEST_F(Leaderboard, ANewStoredCopyShowsOnTheNextVisit) {
  Store({Row("Ana", 1810, 0, 1)});
  Show(PanelKey::Panel_Leaders);
  EXPECT_EQ(board()->RowAmount(), 1);
  UIEvents::Panels::Back().Trigger(PanelControllerKey::MenuRight);
  Frames(30);
  // Ana is in both copies with a new rating, so 3 rows means the old list was replaced; adding to
  // it would give 4.
  Store({Row("Ana", 1830, 0, 1), Row("Bo", 1700, 0, 2), Row("Cy", 1600, 0, 3)});
  Show(PanelKey::Panel_Leaders);
  EXPECT_EQ(board()->RowAmount(), 3);
}

TEST_F(Leaderboard, NoStoredEntriesShowAnEmptyList) {
  // Nothing is stored beforehand, so the panel has to cope with a board that has no entries.
  Show(PanelKey::Panel_Leaders);
  EXPECT_EQ(board()->RowAmount(), 0);
  EXPECT_TRUE(board()->EmptyLabel->activeSelf());
}

}  // namespace
