/*
 * Assigns the sprite first, since the natural size depends on it.
 */
#include "theme/SpriteSize.h"

#include "engine/ui/Image.h"

void SetSpriteNativeSize(engine::ui::Image& image, const std::string& sprite) {
  image.sprite = sprite;
  image.SetNativeSize();
}
