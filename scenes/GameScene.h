// The game scene: the board part (camera, board, tiles, pieces, versus overlay, light) in
// the current theme's look, the canvas with the side menu, end panel and dialogs, and the
// loader that tells the application it is there.
#pragma once

#include "board/GameLook.h"

namespace engine {
class Engine;
}
struct Theme;

// The board and piece look of a theme.
GameLook LookFromTheme(const Theme& theme);
// The current theme's look, or the modern house look before themes are set up.
GameLook CurrentGameLook();

void BuildGameScene(engine::Engine& engine);
