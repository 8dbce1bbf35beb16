// gallery: the UI toolkit's widget gallery in a window or headless.
//   gallery [--headless] [--theme modern|classic] [--lang CODE] [--script FILE] [--size WxH]
// With --script the script runner drives it (screenshots, presses) and the exit status
// is the script's.
#include <iostream>
#include <memory>
#include <string>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Gallery.h"
#include "engine/ui/GalleryShell.h"
#include "engine/ui/Sprites.h"
#include "theme/Theme.h"
#include "theme/ThemeGalleryLook.h"
#include "theme/ThemeManager.h"

namespace {

// The gallery's look under one of the game's themes, read from its asset.
bool LoadLook(const std::string& id, engine::ui::GalleryLook& look, std::string& error) {
  const char* resource = id == "modern"    ? ThemeManager::ModernThemeResource
                         : id == "classic" ? ThemeManager::ClassicThemeResource
                                           : nullptr;
  if (!resource) {
    error = "unknown theme " + id + " (modern or classic)";
    return false;
  }
  std::optional<std::string> text = ThemeManager::LoadFromAssets(resource);
  if (!text) {
    error = "cannot read the " + id + " theme from " +
            engine::Assets::Path("themes").string();
    return false;
  }
  try {
    look = ThemeGalleryLook(Theme::FromJson(*text));
  } catch (const std::invalid_argument& e) {
    error = e.what();
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<engine::ui::GalleryOptions> options =
      engine::ui::ParseGalleryOptions(argc, argv, "gallery", ThemeManager::DefaultThemeId);
  if (!options) return 2;
  engine::ui::GalleryLook look;
  if (std::string error; !LoadLook(options->theme, look, error)) {
    std::cerr << "gallery: " << error << "\n";
    return 2;
  }
  return engine::ui::RunGallery(
      *options, "gallery", "Vesk gallery",
      [&look](engine::Engine& engine, engine::Graphics& graphics, engine::Localization& localization) {
        graphics.clearColor = look.style.background;
        engine::ui::RegisterGallery(engine, &localization, look);
        engine.LoadScene("Gallery");
        return std::make_shared<int>(0);
      });
}
