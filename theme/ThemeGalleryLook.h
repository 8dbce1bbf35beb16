// The widget gallery's look under a theme: the toolkit style, the board and pieces and
// the logo sprites, taken from the theme.
#pragma once

#include "engine/ui/Gallery.h"
#include "theme/Theme.h"

engine::ui::GalleryLook ThemeGalleryLook(const Theme& theme);
