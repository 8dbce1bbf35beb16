// Shown in the side menu while an online game has lost its server. Its one action leaves
// the game, and asks once before doing so.
#pragma once

#include "board/panels/RunningGame.h"
#include "engine/ui/Label.h"
#include "ui/panels/PanelBehavior.h"

class NetworkLostPanel : public PanelBehavior {
 public:
  engine::ui::Label* confirmationLabel = nullptr;  // hidden until the first press
  IRunningGame* game = nullptr;

  // The first press asks, the second leaves.
  void ExitPressed();
};

engine::Object& BuildNetworkLostPanel(engine::Object& parent, IRunningGame* game);
