/*
 * Covers private rooms from both sides: browsing the lobby and joining a room, and opening a room
 * of one's own and waiting in it. The list side is fed by events on the lobby channel, and
 * pressing join opens a channel named after the selected room. The opening side goes from the
 * setup screen to a waiting screen, which joins a channel under a generated id and sends the
 * chosen options along. In both cases a match_ready event on the room's channel starts the game.
 * Refusal codes are run through tables, because the same code can lead to different results when
 * joining and when opening.
 */
#include <gtest/gtest.h>

#include "online_fixture.h"
#include "ui/online/CreatingRoomPanel_Left.h"
#include "ui/online/OnlineTemplates.h"
#include "ui/online/RoomPanel.h"
#include "ui/online/RoomPanelRight.h"

namespace {

using namespace onlinetest;

// Registers three steps, the list, the setup and the waiting screen, each as a left and right pair
// under one key so that both sides change together.
struct Rooms : OnlineTest {
  Rooms() {
    right->Panels.push_back(Entry(PanelKey::Panel_Rooms, OnlineTemplates::RoomDetails));
    left->Panels.push_back(Entry(PanelKey::Panel_Rooms, OnlineTemplates::RoomList));
    right->Panels.push_back(Entry(PanelKey::Panel_CreateRoom, OnlineTemplates::CreateRoomOptions));
    left->Panels.push_back(Entry(PanelKey::Panel_CreateRoom, OnlineTemplates::CreateRoom));
    right->Panels.push_back(Entry(PanelKey::Panel_CreatingRoom, OnlineTemplates::CreatingRoomWait));
    left->Panels.push_back(Entry(PanelKey::Panel_CreatingRoom, OnlineTemplates::CreatingRoom));
  }

  RoomPanel* list() const { return Top<RoomPanel>(left); }
  engine::ui::Button* join() const { return Named("JoinRoomButton"); }

  // The room list shown, joined, and listing `rooms`.
  void OpenList(Json rooms) {
    Show(PanelKey::Panel_Rooms);
    ASSERT_NE(list(), nullptr);
    Joined("rooms:lobby");
    ASSERT_TRUE(Sent("rooms:lobby", "list"));
    Event("rooms:lobby", "room_list", Json{{"rooms", std::move(rooms)}});
  }
};

TEST_F(Rooms, ListFollowsTheLobbyAndAFilledSelectedRoomClearsTheSelection) {
  OpenList(Json::array({RoomJson("a", "Alpha"), RoomJson("b", "Beta", "***")}));
  EXPECT_EQ(list()->RoomAmount(), 2);
  EXPECT_FALSE(list()->RoomsSpinner->activeSelf());
  EXPECT_TRUE(Named("Room_a") && Named("Room_b"));

  // The count runs 2, 3, 2, 1 through this test: Gamma opens, Beta fills up, then Alpha closes.
  Event("rooms:lobby", "room_opened", Json{{"room", RoomJson("c", "Gamma")}});
  EXPECT_EQ(list()->RoomAmount(), 3);

  ASSERT_TRUE(Press("Room_b"));
  ASSERT_TRUE(list()->selectedRoom);
  EXPECT_EQ(list()->selectedRoom->id, "b");
  EXPECT_TRUE(join()->interactable);
  EXPECT_TRUE(Shown("PasswordWidget"));  // Beta has a password

  // Beta is the selected room, so its row, the selection and the join button's enabled state all
  // have to go together.
  Event("rooms:lobby", "room_filled", Json{{"room_id", "b"}});
  EXPECT_EQ(list()->RoomAmount(), 2);
  EXPECT_FALSE(list()->selectedRoom);
  EXPECT_FALSE(join()->interactable);
  EXPECT_EQ(Named("Room_b"), nullptr);

  // Closing a room that is not selected keeps the selection.
  ASSERT_TRUE(Press("Room_c"));
  Event("rooms:lobby", "room_closed", Json{{"room_id", "a"}});
  EXPECT_EQ(list()->RoomAmount(), 1);
  ASSERT_TRUE(list()->selectedRoom);
  EXPECT_EQ(list()->selectedRoom->id, "c");
}

TEST_F(Rooms, RowShowsPadlockOnlyForProtectedRooms) {
  // The third argument of RoomJson makes the room protected; leaving it out gives an open one.
  OpenList(Json::array({RoomJson("open", "Open"), RoomJson("shut", "Shut", "***")}));
  RoomRow* open = list()->FindRow("open");
  RoomRow* shut = list()->FindRow("shut");
  ASSERT_TRUE(open && shut);
  EXPECT_FALSE(open->Padlock->activeSelf());
  EXPECT_TRUE(shut->Padlock->activeSelf());
  EXPECT_EQ(open->NameLabel->text, "Open");
}

TEST_F(Rooms, RebuiltFromScratchEachTimeItIsShown) {
  OpenList(Json::array({RoomJson("a", "Alpha")}));
  ASSERT_TRUE(Press("Room_a"));
  UIEvents::Panels::Back().Trigger(PanelControllerKey::MenuRight);
  Frames(30);
  Show(PanelKey::Panel_Rooms);
  // The second visit has not been answered by the lobby yet, so the right state is an empty list
  // with the spinner on, not the rooms of the first visit.
  EXPECT_EQ(list()->RoomAmount(), 0);
  EXPECT_FALSE(list()->selectedRoom);
  EXPECT_TRUE(list()->RoomsSpinner->activeSelf());
  // Closing the panel left the lobby once, so the second visit starts with a join of its own.
  EXPECT_EQ(Count("rooms:lobby", "phx_leave"), 1);
}

TEST_F(Rooms, ProtectedRoomSendsTheTypedPasswordAndARefusalShowsTheNoticeForTwoSeconds) {
  OpenList(Json::array({RoomJson("r1", "Locked", "***")}));
  ASSERT_TRUE(Press("Room_r1"));
  Named<engine::ui::TextInput>("PasswordInput")->SetText("guess");
  ASSERT_TRUE(Press("JoinRoomButton"));
  std::optional<Message> joinFrame = Sent("rooms:r1", "phx_join");
  ASSERT_TRUE(joinFrame);
  EXPECT_EQ(joinFrame->payload, (Json{{"password", "guess"}}));

  // Code 206 is the wrong-password refusal. It shows a notice inside the panel rather than a
  // dialog, which is why it is absent from the table of refusals further down.
  JoinRefused("rooms:r1", 206);
  EXPECT_TRUE(Shown("WrongPasswordWidget"));
  EXPECT_EQ(list()->roomChannel, nullptr);  // the refused channel is left and forgotten
  EXPECT_FALSE(DialogMessage());

  // A second try within the two seconds restarts them.
  Seconds(1.5);
  ASSERT_TRUE(Press("JoinRoomButton"));
  JoinRefused("rooms:r1", 206);
  Seconds(1.5);
  // Three seconds after the first refusal but only 1.5 after the second. Had the first timer kept
  // running, it would have hidden the notice 0.5 seconds into this wait.
  EXPECT_TRUE(Shown("WrongPasswordWidget"));
  // 1.5 + 0.7 = 2.2 seconds after the second refusal, just past the two it should stay.
  Seconds(0.7);
  EXPECT_FALSE(Shown("WrongPasswordWidget"));
}

TEST_F(Rooms, OpenRoomIsJoinedWithoutPasswordWhateverIsTypedAndAReadyMatchStartsTheGame) {
  OpenList(Json::array({RoomJson("free", "Free"), RoomJson("shut", "Shut", "***")}));
  // Text typed for another room stays in the field.
  ASSERT_TRUE(Press("Room_shut"));
  Named<engine::ui::TextInput>("PasswordInput")->SetText("anything");
  ASSERT_TRUE(Press("Room_free"));
  EXPECT_FALSE(Shown("PasswordWidget"));
  ASSERT_TRUE(Press("JoinRoomButton"));
  std::optional<Message> joinFrame = Sent("rooms:free", "phx_join");
  ASSERT_TRUE(joinFrame);
  // An open room's join carries an empty object, without even a password key, although the field
  // still holds text.
  EXPECT_EQ(joinFrame->payload, Json::object());
  Joined("rooms:free");
  Event("rooms:free", "match_ready", Json{{"match", GameJson("g1", "Free")}});
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].game.id, "g1");
  EXPECT_EQ(started[0].type, eGameType_Online);
}

TEST_F(Rooms, JoinWithoutSelectionDoesNothing) {
  OpenList(Json::array({RoomJson("a", "Alpha")}));
  // The event is raised directly because the join button is not interactable without a selection;
  // the handler has to refuse by itself.
  UIEvents::RoomPanel::JoinRoomPressed().Trigger("");
  Frames(1);
  EXPECT_FALSE(Sent("rooms:a", "phx_join"));
}

// One refused join and what the user should see. With coinsDialog set the dialog's title is
// checked instead, and message is not read.
struct JoinRefusal {
  int code;
  const char* message;   // term of the dialog's text
  bool backToModeChoice;  // the network-error path
  bool coinsDialog;
};

class RoomJoinRefusals : public Rooms, public ::testing::WithParamInterface<JoinRefusal> {};

TEST_P(RoomJoinRefusals, EachCodeLeadsToItsDialog) {
  const JoinRefusal c = GetParam();
  OpenList(Json::array({RoomJson("a", "Alpha")}));
  ASSERT_TRUE(Press("Room_a"));
  ASSERT_TRUE(Press("JoinRoomButton"));
  JoinRefused("rooms:a", c.code);
  Frames(30);
  ASSERT_NE(Top<SmartDialog>(dialogs), nullptr);
  if (c.coinsDialog) {
    EXPECT_EQ(Top<SmartDialog>(dialogs)->meta.title, Text("dialog_title_insufficient_coins"));
  } else {
    EXPECT_EQ(DialogMessage(), Text(c.message));
  }
  // The codes differ in where the user ends up: a connection problem closes the list, a problem
  // with the room leaves it open for another choice.
  EXPECT_EQ(right->topKey(), c.backToModeChoice ? PanelKey::Panel_ChooseGameMode : PanelKey::Panel_Rooms);
  // Holds for each code in the table: whatever dialog follows, the refused channel is left exactly
  // once.
  EXPECT_EQ(Count("rooms:a", "phx_leave"), 1);
}

// 0, 1 and the unknown 999 go back to the mode choice. 201 raises the coins dialog and 202, 204
// and 205 raise a message, all four over the open list.
INSTANTIATE_TEST_SUITE_P(Codes, RoomJoinRefusals,
                         ::testing::Values(JoinRefusal{0, "channel_error_backend_domain", true, false},
                                           JoinRefusal{1, "channel_error_timeout", true, false},
                                           JoinRefusal{201, "", false, true},
                                           JoinRefusal{202, "channel_error_room_full", false, false},
                                           JoinRefusal{204, "channel_error_room_full", false, false},
                                           JoinRefusal{205, "channel_error_room_already_joined", false, false},
                                           JoinRefusal{999, "generic_message_unknown_error", true, false}));

TEST_F(Rooms, OpeningTheListOfflineGoesBackWithTheNetworkLostMessage) {
  online = false;
  Show(PanelKey::Panel_Rooms);
  Frames(30);
  EXPECT_EQ(right->topKey(), PanelKey::Panel_ChooseGameMode);
  EXPECT_EQ(DialogMessage(), Text("dialog_message_network_lost"));
  // The connection is checked before the channel is opened, so no join is even tried.
  EXPECT_FALSE(Sent("rooms:lobby", "phx_join"));
}

TEST_F(Rooms, LobbyClosingGoesBackWithTheNetworkLostMessage) {
  OpenList(Json::array());
  // Here the lobby was joined and working, and the close comes from the server's side; the user
  // gets the same treatment as when opening the list offline.
  Event("rooms:lobby", "phx_close", Json::object());
  Frames(30);
  EXPECT_EQ(right->topKey(), PanelKey::Panel_ChooseGameMode);
  EXPECT_EQ(DialogMessage(), Text("dialog_message_network_lost"));
}

TEST_F(Rooms, AnUnnamedRoomOpensUnderTheDefaultNameWithItsChoices) {
  Show(PanelKey::Panel_Rooms);
  ASSERT_TRUE(Press("CreateRoomButton"));
  ASSERT_EQ(right->topKey(), PanelKey::Panel_CreateRoom);
  // The name field is left alone on purpose; colour, time and password are set so that each can be
  // found in the join payload below.
  ASSERT_TRUE(Press("ColorBlackButton"));
  ASSERT_TRUE(Press("Time60Button"));
  Named<engine::ui::TextInput>("PasswordInput")->SetText("pw");
  ASSERT_TRUE(Press("OpenRoomButton"));
  ASSERT_EQ(right->topKey(), PanelKey::Panel_CreatingRoom);
  auto* waiting = Top<CreatingRoomPanel_Left>(left);
  ASSERT_NE(waiting, nullptr);
  ASSERT_NE(waiting->roomChannel, nullptr);
  // The room's id is generated, so the topic is read from the channel instead of being written
  // into the test.
  const std::string topic = waiting->roomChannel->Topic();
  std::optional<Message> joinFrame = Sent(topic, "phx_join");
  ASSERT_TRUE(joinFrame);
  const Json meta = joinFrame->payload.at("meta");
  // The id in the payload and the one in the topic have to be the same, since the topic is how the
  // room is addressed.
  EXPECT_EQ(topic, "rooms:" + meta.at("id").get<std::string>());
  EXPECT_EQ(meta.at("id").get<std::string>().size(), 36u);
  EXPECT_EQ(meta.at("name"), "Game Room");
  EXPECT_EQ(meta.at("color"), "black");
  EXPECT_EQ(meta.at("time_limit"), 60);
  EXPECT_EQ(meta.at("password"), "pw");
  EXPECT_EQ(waiting->NameLabel->text, "Game Room");

  Joined(topic);
  Event(topic, "match_ready", Json{{"match", GameJson("g7", "Game Room")}});
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].game.id, "g7");
}

TEST_F(Rooms, CancellingTheOpenedRoomLeavesItsChannel) {
  Show(PanelKey::Panel_CreateRoom);
  ASSERT_TRUE(Press("OpenRoomButton"));
  // Copied before cancelling, because the waiting panel and its channel cannot be relied on
  // afterwards.
  const std::string topic = Top<CreatingRoomPanel_Left>(left)->roomChannel->Topic();
  ASSERT_TRUE(Press("CancelRoomButton"));
  EXPECT_EQ(right->topKey(), PanelKey::Panel_CreateRoom);
  EXPECT_EQ(Count(topic, "phx_leave"), 1);
}

TEST_F(Rooms, TheSameRoomIdStaysWhileTheSetupScreenLives) {
  Show(PanelKey::Panel_CreateRoom);
  ASSERT_TRUE(Press("OpenRoomButton"));
  // The id belongs to the setup screen, not to the waiting screen: cancelling returns to the same
  // setup screen, so opening again has to reuse the topic.
  const std::string first = Top<CreatingRoomPanel_Left>(left)->roomChannel->Topic();
  ASSERT_TRUE(Press("CancelRoomButton"));
  Frames(30);
  ASSERT_TRUE(Press("OpenRoomButton"));
  EXPECT_EQ(Top<CreatingRoomPanel_Left>(left)->roomChannel->Topic(), first);
}

// Pairs the code of a refused attempt to open a room with its dialog term.
struct OpenRefusal {
  int code;
  const char* message;
};

class OpenRoomRefusals : public Rooms, public ::testing::WithParamInterface<OpenRefusal> {};

TEST_P(OpenRoomRefusals, GoBackWithTheirMessage) {
  Show(PanelKey::Panel_CreateRoom);
  ASSERT_TRUE(Press("OpenRoomButton"));
  // The refusal has to be addressed to the generated topic, which only the waiting panel's channel
  // knows.
  JoinRefused(Top<CreatingRoomPanel_Left>(left)->roomChannel->Topic(), GetParam().code);
  Frames(30);
  EXPECT_EQ(right->topKey(), PanelKey::Panel_ChooseGameMode);
  EXPECT_EQ(DialogMessage(), Text(GetParam().message));
}

// 201 means the coins dialog when joining someone's room, but falls under the unknown error when
// opening one. Unlike in the join table, these codes all lead back to the mode choice.
INSTANTIATE_TEST_SUITE_P(Codes, OpenRoomRefusals,
                         ::testing::Values(OpenRefusal{0, "channel_error_backend_domain"},
                                           OpenRefusal{203, "channel_error_backend_domain"},
                                           OpenRefusal{1, "channel_error_timeout"},
                                           OpenRefusal{201, "generic_message_unknown_error"}));

}  // namespace
