// The panel gallery: a code-built scene ("PanelGallery") with the menu's info bar,
// navigation bar and a stack of right-hand panels, the dialog layer, and buttons that open
// each kind of dialog and switch the theme. A tool for looking at the screens and for
// screenshots, not one of the game's screens.
#pragma once

namespace engine {
class Engine;
}

// Needs the application object (settings) and a set-up ThemeManager.
void RegisterPanelGallery(engine::Engine& engine);
void BuildPanelGallery(engine::Engine& engine);
