// A code-built scene for looking at the game screens and taking screenshots of them: the
// side panel during an online game, the end of a game with the rematch panel, and the
// connection-lost panel. A tool, not one of the game's scenes.
#pragma once

#include <string>

#include "engine/ui/Style.h"

namespace engine {
class Engine;
class Localization;
}  // namespace engine

enum class PanelsGalleryPage { Sidepanel, Confirmation, GameEnded, NetworkLost };

// Builds the page in `engine` now, in the look of `style`.
void BuildPanelsGallery(engine::Engine& engine, const engine::Localization* localization,
                        const engine::ui::Style& style, PanelsGalleryPage page);
