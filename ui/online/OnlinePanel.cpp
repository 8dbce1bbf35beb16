/*
 * Opens the matchmaking screen and sets its queue from a callback passed along with the show
 * event.
 */
#include "ui/online/OnlinePanel.h"

#include "ui/online/MatchmakingPanel.h"

void OnlinePanel::StartMatchmaking(MatchmakingQueue queue) {
  UIEvents::Panels::Show().Trigger(
      PanelKey::Panel_Matchmaking,
      [queue](PanelBehavior* shown, PanelBehavior* sub) {
        // Either pointer may be null or another kind of panel; the cast then yields null and is
        // skipped.
        for (PanelBehavior* b : {shown, sub})
          if (auto* panel = dynamic_cast<MatchmakingPanel*>(b)) panel->Config(queue);
      },
      PanelControllerKey::MenuRight);
}
