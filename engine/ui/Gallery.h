// The widget gallery: a code-built scene ("Gallery") showing every widget of the toolkit
// and a small 3D board, for looking at the UI and for screenshots. A tool, not one of the
// game's screens.
#pragma once

#include <string>

#include "engine/render/Color.h"
#include "engine/ui/Style.h"

namespace engine {
class Engine;
class Localization;
}  // namespace engine

namespace engine::ui {

// What a theme changes in the gallery: the toolkit's look, the little board and its
// pieces, and the sprites of the logo. The defaults are the toolkit's own look.
struct GalleryLook {
  std::string nameTerm = "theme_name_modern";  // shown over the sprite grid
  Style style;
  Color darkSquare = Color::Hex(0x55627A), lightSquare = Color::Hex(0xD9DEE6);
  Color frame = Color::Hex(0x3A4456), next = Color::Hex(0x1FB5A8);
  bool discPieces = false;  // discs with a rim, else rounded cubes with a top inset
  Color white = Color::Hex(0xF2EFE6), black = Color::Hex(0x2B2E35);
  Color whiteInset = Color::Hex(0xDCD6C8), blackInset = Color::Hex(0x3B3F48);
  Color crown = Color::Hex(0x1FB5A8);
  std::string logoTop = "color_white", logoBottom = "color_black";
};

// Registers the scene "Gallery"; its labels read `localization` (may be null).
void RegisterGallery(Engine& engine, const Localization* localization, GalleryLook look = {});
void BuildGallery(Engine& engine, const Localization* localization, const GalleryLook& look = {});

}  // namespace engine::ui
