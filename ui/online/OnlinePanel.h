// The online menu: ranked play, rooms, live games and the leaderboard.
#pragma once

#include "app/events/UIEvents.h"
#include "net/lobby/MatchmakingQueue.h"
#include "ui/panels/PanelBehavior.h"

// The online menu's screen key. PanelKey has no member for it yet; 7 names no other screen.
inline constexpr PanelKey kPanelOnline = PanelKey::Panel_Online;

class OnlinePanel : public PanelBehavior {
 public:
  MatchmakingQueue RankedQueue = MatchmakingQueue::Ranked;

  // Shows the matchmaking screen in MenuRight and hands it `queue` while it is shown.
  void StartMatchmaking(MatchmakingQueue queue);
};
