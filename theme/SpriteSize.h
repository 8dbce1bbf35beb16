// The natural size of a sheet sprite: the width and height its SVG file declares.
#pragma once

#include <optional>
#include <string>

#include <glm/vec2.hpp>

namespace engine::ui {
class SpriteSheet;
class Image;
}  // namespace engine::ui

// Absent when the sprite is unknown or its file declares no size.
std::optional<glm::vec2> NaturalSpriteSize(const engine::ui::SpriteSheet& sheet, const std::string& name);
// Shows `sprite` on `image` at its natural size (the size is kept when it has none).
void SetSpriteNativeSize(engine::ui::Image& image, const std::string& sprite);
