// The panel gallery: a code-built scene ("PanelGallery") laid out like the menu: info bar,
// navigation bar, the right and left panel stacks (main menu, account, edit info,
// settings) and the dialog layer, with buttons that switch between sample players (ghost,
// guest, registered) and open each kind of dialog. A tool for looking at the screens and
// for screenshots, not one of the game's screens.
#pragma once

namespace engine {
class Engine;
}

// Needs the application object (settings, users; rewards when made) and a set-up ThemeManager.
void RegisterPanelGallery(engine::Engine& engine);
void BuildPanelGallery(engine::Engine& engine);
