// Rooms end to end: one client opens a named room (with or without a password) and waits in
// it; another finds it in the live room list, is refused with a wrong password, and joins
// with the right one. Both enter the same game and play its first moves. The list stays
// live for everyone else: a room leaves it when it fills or its opener goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/ClientRecords.h"
#include "tests/e2e/OnlineFixture.h"
#include "tests/e2e/Screens.h"
#include "tests/e2e/Scripts.h"

namespace e2e {
namespace {

constexpr int kOwnMoves = 3;  // each side's, before its script stops
// White's script may stop before Black's last move reaches it: the moves both must hold.
constexpr int kMoves = 2 * kOwnMoves - 1;

// Opens a room from the room list's create button, then waits in it until the game starts
// and plays its share of the first moves.
std::string OpenRoomScript(const std::string& name, const std::string& password) {
  return OpenRoom(name, password.empty() ? "" : "press PasswordInput\ntype " + password + "\n") +
         "# the waiting room, until someone joins\n"
         "waitfor CancelRoomButton 20\n"
         "expect " + name + "\n"
         "waitfor GameSidepanel 120\n"
         "playout 120 moves " + std::to_string(kOwnMoves) + "\n"
         "wait 2\n"
         "dump\n";
}

// Finds the room by its name in the list and selects it; the list is dumped for the padlock.
std::string FindRoomScript(const std::string& name) { return FindRoom(name) + "dump\n"; }

std::string PlayScript() {
  return "waitfor GameSidepanel 60\n"
         "playout 120 moves " + std::to_string(kOwnMoves) + "\n"
         "wait 2\n"
         "dump\n";
}

using RoomTest = OnlineFixture;

// Both reached the game and hold the same first moves, move for move and position for position.
void ExpectSameOpening(ClientInstance& a, ClientInstance& b) {
  const std::vector<std::string> ma = AppliedMoves(a), mb = AppliedMoves(b);
  ASSERT_GE(ma.size(), static_cast<std::size_t>(kMoves)) << a.log().Text();
  ASSERT_GE(mb.size(), static_cast<std::size_t>(kMoves)) << b.log().Text();
  for (int i = 0; i < kMoves; ++i) EXPECT_EQ(ma[static_cast<std::size_t>(i)], mb[static_cast<std::size_t>(i)]) << "move " << i + 1;
}

TEST_F(RoomTest, ProtectedRoomRefusesAWrongPasswordAndTakesTheRightOne) {
  const std::string room = "Locked Den", password = "s3cret";
  ClientInstance& opener = StartClient(OpenRoomScript(room, password));
  ClientInstance& joiner = StartClient(FindRoomScript(room) +
                                       "# the wrong password: the notice, and the room list stays\n"
                                       "press PasswordInput\n"
                                       "type wrong\n"
                                       "press JoinRoomButton\n"
                                       "waitfor WrongPasswordWidget 30\n"
                                       "expect Wrong password\n"
                                       "dump\n"
                                       "# the right one\n"
                                       "press PasswordInput\n"
                                       "key Backspace\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\n"
                                       "type " + password + "\n"
                                       "press JoinRoomButton\n" +
                                       PlayScript());
  ASSERT_NO_FATAL_FAILURE(ScriptsEnd({&opener, &joiner}, 300s));

  // The room list with the room selected, the refusal, the game.
  const std::vector<std::string> screens = Screens(joiner);
  ASSERT_EQ(screens.size(), 3u) << joiner.Stdout();
  const std::string listed = FirstSubtreeStartingWith(screens[0], "Room_");
  ASSERT_FALSE(listed.empty()) << screens[0];
  EXPECT_NE(listed.find(room), std::string::npos) << listed;
  EXPECT_NE(listed.find("Padlock"), std::string::npos) << "a protected room shows the padlock\n" << listed;
  EXPECT_NE(Subtree(screens[0], "PasswordWidget"), "") << "a protected room asks for its password";
  // Refused: still on the list with the room in it, no game.
  EXPECT_NE(Subtree(screens[1], "WrongPasswordWidget"), "") << screens[1];
  EXPECT_NE(FirstSubtreeStartingWith(screens[1], "Room_"), "") << screens[1];
  EXPECT_EQ(screens[1].find("GameSidepanel"), std::string::npos) << screens[1];
  EXPECT_NE(screens[2].find("GameSidepanel"), std::string::npos) << screens[2];
  ExpectSameOpening(opener, joiner);
}

TEST_F(RoomTest, OpenRoomIsJoinedWithoutAPassword) {
  const std::string room = "Open Table";
  ClientInstance& opener = StartClient(OpenRoomScript(room, ""));
  ClientInstance& joiner = StartClient(FindRoomScript(room) +
                                       "# no password field for an open room\n"
                                       "press JoinRoomButton\n" +
                                       PlayScript());
  ASSERT_NO_FATAL_FAILURE(ScriptsEnd({&opener, &joiner}, 300s));
  const std::vector<std::string> screens = Screens(joiner);
  ASSERT_EQ(screens.size(), 2u) << joiner.Stdout();
  const std::string listed = FirstSubtreeStartingWith(screens[0], "Room_");
  ASSERT_FALSE(listed.empty()) << screens[0];
  EXPECT_EQ(listed.find("Padlock"), std::string::npos) << listed;
  EXPECT_EQ(Subtree(screens[0], "PasswordWidget"), "") << "an open room asks for no password";
  EXPECT_NE(screens[1].find("GameSidepanel"), std::string::npos) << screens[1];
  ExpectSameOpening(opener, joiner);
}

TEST_F(RoomTest, RoomLeavesTheListWhenItsOpenerGoes) {
  const std::string room = "Soon Gone";
  // The list is live before the room opens; it shows the room, then loses it.
  ClientInstance& looker = StartClient(ListedThenGone("RoomsButton", room, 90, 60));
  ASSERT_TRUE(looker.log().WaitFor("rooms:lobby phx_reply", 60s)) << looker.log().Text();
  ClientInstance& opener = StartClient(OpenRoom(room) +
                                       "waitfor CancelRoomButton 20\n"
                                       "wait 100\n");
  ASSERT_TRUE(Eventually([&] { return looker.Stdout().find("Room_") != std::string::npos; }, 120s))
      << looker.Output() << opener.Output();
  opener.Stop();  // the app closed while waiting in its room
  std::optional<int> sl = looker.Wait(120s);
  ASSERT_TRUE(sl) << "the room stayed on the list";
  ASSERT_EQ(*sl, 0) << looker.Output();
  const std::vector<std::string> screens = Screens(looker);
  ASSERT_EQ(screens.size(), 2u) << looker.Stdout();
  EXPECT_NE(FirstSubtreeStartingWith(screens[0], "Room_"), "") << screens[0];
  EXPECT_EQ(FirstSubtreeStartingWith(screens[1], "Room_"), "") << screens[1];
}

TEST_F(RoomTest, FilledRoomLeavesTheOtherListsAndClearsTheirSelection) {
  const std::string room = "First Come";
  ClientInstance& opener = StartClient(OpenRoomScript(room, ""));
  // A second player has the room selected when a third takes it.
  ClientInstance& late = StartClient(FindRoomScript(room) +
                                     "waitgone " + room + " 120\n"
                                     "wait 0.5\n"
                                     "dump\n");
  ASSERT_TRUE(Eventually([&] { return late.Stdout().find("Room_") != std::string::npos; }, 120s)) << late.Output();
  ClientInstance& joiner = StartClient(FindRoomScript(room) + "press JoinRoomButton\n" + PlayScript());
  std::optional<int> sl = late.Wait(180s);
  ASSERT_TRUE(sl) << "the filled room stayed on the list";
  ASSERT_EQ(*sl, 0) << late.Output();
  const std::vector<std::string> screens = Screens(late);
  ASSERT_EQ(screens.size(), 2u) << late.Stdout();
  EXPECT_NE(screens[0].find("JoinRoomButton [button normal]"), std::string::npos) << screens[0];
  EXPECT_EQ(FirstSubtreeStartingWith(screens[1], "Room_"), "") << screens[1];
  EXPECT_NE(Subtree(screens[1], "JoinRoomButton").find("(disabled)"), std::string::npos)
      << "nothing is selected any more\n" << screens[1];
  // The room went to the one who joined.
  ASSERT_NO_FATAL_FAILURE(ScriptsEnd({&opener, &joiner}, 300s));
  ExpectSameOpening(opener, joiner);
}

}  // namespace
}  // namespace e2e
