// Pieces of client scripts that many tests share, and waiting for the scripts to end. A
// `waitfor` of what is pressed next is followed by a short `wait`: panels slide and fade in.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/OnlineFixture.h"

namespace e2e {

// Ranked matchmaking from the online menu, until the game's side panel shows.
inline std::string RankedFromOnlineMenu(int seconds = 60) {
  return "press RankedButton\n"
         "waitfor GameSidepanel " + std::to_string(seconds) + "\n";
}

// From the start of the app into a ranked game: matched, the side panel shown.
inline const std::string kToRankedGame = std::string(kToOnlineMenu) + RankedFromOnlineMenu();

// Asks for an action of the side panel and confirms it; with a `question`, checks that the
// confirmation asks it.
inline std::string Confirmed(const std::string& button, const std::string& question = "") {
  return "press " + button + "\n"
         "waitfor ConfirmYesButton 10\n"
         "wait 0.5\n" +
         (question.empty() ? "" : "expect " + question + "\n") +
         "press ConfirmYesButton\n";
}

// Gives the game up through the side panel.
inline const std::string kSurrendered = Confirmed("SurrenderButton");

// Once the first turn is open (the server has the game running), gives the game up and
// waits for the rematch panel.
inline const std::string kSurrenderedAtFirstTurn = "waitfor WhiteTurn 60\n"
                                                   "wait 0.5\n" +
                                                   kSurrendered +
                                                   "waitfor RequestRematchButton 30\n"
                                                   "wait 0.5\n";

// Plays every own move until the game ends (at most `seconds`), then dumps the end.
inline std::string PlayedOut(int seconds) {
  return "playout " + std::to_string(seconds) + "\n"
         "# the end panel comes after the last move's animation\n"
         "wait 3\n"
         "dump\n";
}

// From the start of the app: opens a list from the online menu (RoomsButton,
// LiveGamesButton), waits up to `seconds` for `item` in it and selects it.
inline std::string ChosenFromList(const std::string& listButton, const std::string& item, int seconds) {
  return std::string(kToOnlineMenu) +
         "press " + listButton + "\n"
         "waitfor " + item + " " + std::to_string(seconds) + "\n"
         "wait 0.5\n"
         "press " + item + "\n";
}

// From the start of the app: opens a list from the online menu, dumps it once it shows
// `item` and again once `item` has left it.
inline std::string ListedThenGone(const std::string& listButton, const std::string& item, int shownSeconds,
                                  int goneSeconds) {
  return std::string(kToOnlineMenu) +
         "press " + listButton + "\n"
         "waitfor " + item + " " + std::to_string(shownSeconds) + "\n"
         "dump\n"
         "waitgone " + item + " " + std::to_string(goneSeconds) + "\n"
         "wait 0.5\n"
         "dump\n";
}

// From the start of the app: finds the room called `name` in the room list and selects it.
inline std::string FindRoom(const std::string& name) { return ChosenFromList("RoomsButton", name, 90) + "wait 0.5\n"; }

// From the start of the app: opens a room called `name` from the room list's create button.
// `choices`: script lines for its other fields (password, colour, time) before it opens.
inline std::string OpenRoom(const std::string& name, const std::string& choices = "") {
  return std::string(kToOnlineMenu) +
         "press RoomsButton\n"
         "waitfor CreateRoomButton 20\n"
         "wait 0.5\n"
         "press CreateRoomButton\n"
         "waitfor RoomNameInput 20\n"
         "wait 0.5\n"
         "press RoomNameInput\n"
         "type " + name + "\n" +
         choices +
         "press OpenRoomButton\n";
}

// Waits up to `timeout` for each client's script to end (a fatal failure when one does not);
// each must have ended without a failing command.
inline void ScriptsEnd(std::initializer_list<ClientInstance*> clients, Millis timeout) {
  std::vector<std::optional<int>> status;
  for (ClientInstance* client : clients) status.push_back(client->Wait(timeout));
  for (const std::optional<int>& s : status) ASSERT_TRUE(s) << "a script did not end";
  std::size_t i = 0;
  for (ClientInstance* client : clients) EXPECT_EQ(*status[i++], 0) << client->Output();
}

}  // namespace e2e
