// vesk_panel_gallery: the panel and dialog gallery in a window or headless.
//   vesk_panel_gallery [--headless] [--lang CODE] [--theme ID] [--script FILE] [--size WxH]
// With --script the script runner drives it (presses, screenshots) and the exit status is
// the script's. Settings live in memory: nothing is stored.
#include <iostream>
#include <memory>
#include <string>

#include "app/AppManager.h"
#include "app/G.h"
#include "app/persistence/DataManager.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/i18n/Localization.h"
#include "engine/render/Graphics.h"
#include "engine/ui/GalleryShell.h"
#include "net/sync/RewardsManager.h"
#include "net/user/UserManager.h"
#include "theme/ThemeManager.h"
#include "ui/gallery/PanelGallery.h"

namespace {

// The application and its themes for one run; the application goes once the engine has.
struct Services {
  std::unique_ptr<ThemeManager> themes;
  ~Services() {
    themes.reset();
    AppManager::Shutdown();
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::optional<engine::ui::GalleryOptions> options =
      engine::ui::ParseGalleryOptions(argc, argv, "vesk_panel_gallery", "modern");
  if (!options) return 2;
  auto prefs = engine::Preferences::InMemory();
  return engine::ui::RunGallery(
      *options, "vesk_panel_gallery", "Vesk panels",
      [&](engine::Engine& engine, engine::Graphics& graphics, engine::Localization&) -> std::shared_ptr<void> {
        AppManager::Environment environment;
        environment.preferences = prefs.get();
        environment.constructUpperLayers = [](AppManager& app) {
          app.users = MakeOwned<UserManager>(*app.persistence, *app.data);
          app.rewards = MakeOwned<RewardsManager>(*app.data, *app.users, engine::Localization::Current());
        };
        environment.launchUpperLayers = [](AppManager& app) {
          app.users->Setup();
          app.rewards->Setup();
        };
        AppManager::Prepare(environment);
        AppManager::Instance();
        auto services = std::make_shared<Services>();
        services->themes = std::make_unique<ThemeManager>(*G::App().data);
        ThemeManager& themes = *services->themes;
        themes.Setup();
        try {
          themes.currentThemeId(options->theme);
        } catch (const std::exception& e) {
          std::cerr << "vesk_panel_gallery: " << e.what() << "\n";
          return nullptr;
        }
        graphics.clearColor = themes.currentTheme().mainBackgroundColor.ToColor();
        RegisterPanelGallery(engine);
        engine.LoadScene("PanelGallery");
        return services;
      });
}
