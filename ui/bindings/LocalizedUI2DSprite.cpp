/*
 * Picks the sprite by the image's own localization, or the current one if it has none, then
 * resizes the image.
 */
#include "ui/bindings/LocalizedUI2DSprite.h"

#include "engine/i18n/Localization.h"
#include "engine/ui/Image.h"
#include "ui/bindings/UIHelper.h"

void LocalizedUI2DSprite::OnEnable() {
  auto* image = object().GetComponent<engine::ui::Image>();
  if (!image) return;
  const engine::Localization* localization =
      image->localization() ? image->localization() : engine::Localization::Current();
  // Without a matching sprite the image keeps what it had.
  if (auto sprite = UIHelper::GetLocalizedSpriteFromSpriteSheet(spritePrefix, localization)) {
    image->sprite = *sprite;
    image->SetNativeSize();
  }
}
