// Where the account, settings and online screens join the two scenes. Each group of
// screens adds its templates here; the scenes own the controllers and their layout.
#pragma once

#include <vector>

#include "engine/Object.h"
#include "ui/panels/Panel.h"

class IRunningGame;

struct MenuScreens {
  std::vector<Panel>& right;  // the MenuRight controller's screens
  std::vector<Panel>& left;   // its sub-controller's screens, shown beside the right ones
  engine::Object& topBar;     // the menu's top row, for parts outside the two stacks (info bar)
};

// Main menu side, account, edit-info, settings, support (AccountScreens.cpp).
void AddAccountScreens(MenuScreens& screens);
// Online modes, matchmaking, rooms, live games, leaderboard (OnlineScreens.cpp).
void AddOnlineScreens(MenuScreens& screens);
// The game scene's side-menu screens of online games (chat) (OnlineScreens.cpp).
void AddOnlineGameScreens(std::vector<Panel>& sidemenu, IRunningGame* game);
