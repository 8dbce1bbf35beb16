// The frame of the menu screens, shared by the menu scene and the panel gallery: a column
// of the top row (the info bar, then the navigation bar over the right-hand stack) and
// the body (the left and right screen stacks side by side; in a portrait window one above
// the other, an empty one taking no room), with the dialog layer and its backdrop over
// everything. The caller fills the stacks' screens.
#pragma once

#include <functional>

#include "engine/Object.h"

class NavigationBar;
class PanelController;

struct MenuFrame {
  engine::Object& top;  // the top row
  PanelController& right;
  PanelController& left;
  PanelController& dialogs;
  NavigationBar& bar;
};

// `infoBar` builds the bar at the start of the top row.
MenuFrame BuildMenuFrame(engine::Object& canvas, const std::function<void(engine::Object& top)>& infoBar);
