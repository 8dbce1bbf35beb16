// Kept for the callers in ui/ until they call Image::SetNativeSize themselves.
#pragma once

#include <string>

namespace engine::ui {
class Image;
}  // namespace engine::ui

// Shows `sprite` on `image` at its natural size (the size is kept when it has none).
void SetSpriteNativeSize(engine::ui::Image& image, const std::string& sprite);
