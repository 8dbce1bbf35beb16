// The online screens' templates, built by code: each makes its object tree under
// `parent`, holding the screen's behaviour at its root, and returns the root. Screens
// named _Left go to the menu's left stack beside the right-hand screen of the same key.
#pragma once

#include "engine/Object.h"

namespace OnlineTemplates {

engine::Object& Online(engine::Object& parent);          // OnlinePanel
engine::Object& Matchmaking(engine::Object& parent);     // MatchmakingPanel
engine::Object& RoomList(engine::Object& parent);        // RoomPanel (left)
engine::Object& RoomDetails(engine::Object& parent);     // RoomPanelRight
engine::Object& CreateRoom(engine::Object& parent);      // CreateRoomPanel_Left (left)
engine::Object& CreateRoomOptions(engine::Object& parent);  // colour, time, open (right)
engine::Object& CreatingRoom(engine::Object& parent);    // CreatingRoomPanel_Left (left)
engine::Object& CreatingRoomWait(engine::Object& parent);  // waiting notice and cancel (right)
engine::Object& GameList(engine::Object& parent);        // GamePanel (left)
engine::Object& GameDetails(engine::Object& parent);     // GamePanelRight
engine::Object& Leaderboard(engine::Object& parent);     // LeaderboardPanel_Left (left)
engine::Object& LeaderboardOwn(engine::Object& parent);  // the user's own place (right)

}  // namespace OnlineTemplates
