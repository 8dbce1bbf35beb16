// gallery: the UI toolkit's widget gallery in a window or headless.
//   gallery [--headless] [--theme modern|classic] [--lang CODE] [--script FILE] [--size WxH]
// With --script the script runner drives it (screenshots, presses) and the exit status
// is the script's.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/NullBackend.h"
#include "engine/SdlBackend.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/i18n/Localization.h"
#include "engine/render/Graphics.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Gallery.h"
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
  bool headless = false;
  std::string lang = "en", script, themeId = ThemeManager::DefaultThemeId;
  int width = 1920, height = 1080;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "gallery: " << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--headless") {
      headless = true;
    } else if (a == "--theme") {
      themeId = value();
    } else if (a == "--lang") {
      lang = value();
    } else if (a == "--script") {
      script = value();
    } else if (a == "--size") {
      if (std::sscanf(value().c_str(), "%dx%d", &width, &height) != 2 || width < 64 || height < 64) {
        std::cerr << "gallery: --size wants WxH\n";
        return 2;
      }
    } else {
      std::cerr << "usage: gallery [--headless] [--theme modern|classic] [--lang CODE] [--script FILE] [--size WxH]\n";
      return 2;
    }
  }
  engine::Localization localization;
  for (const std::string& e : localization.LoadDirectory(engine::Assets::Path("i18n")))
    std::cerr << "gallery: " << e << "\n";
  if (!localization.SetCurrentLanguage(lang)) {
    std::cerr << "gallery: unknown language " << lang << "\n";
    return 2;
  }

  engine::ui::GalleryLook look;
  if (std::string error; !LoadLook(themeId, look, error)) {
    std::cerr << "gallery: " << error << "\n";
    return 2;
  }

  std::unique_ptr<engine::Backend> backend;
  std::unique_ptr<engine::AudioBackend> audio;
  if (headless) {
    backend = std::make_unique<engine::NullBackend>(glm::ivec2(width, height));
  } else {
    std::string error;
    engine::WindowConfig config;
    config.title = "Vesk gallery";
    config.width = width;
    config.height = height;
    backend = engine::SdlBackend::Create(config, &error);
    if (!backend) {
      std::cerr << "gallery: cannot open a window (" << error << "); try --headless\n";
      return 1;
    }
    audio = engine::MixerAudioBackend::Create(&error);
    if (!audio) std::cerr << "gallery: no sound (" << error << ")\n";
  }
  int status = 0;
  {
    engine::AudioPlayer player(std::move(audio));
    engine::Engine engine(std::move(backend));
    engine::Graphics graphics(engine);
    graphics.clearColor = look.style.background;
    engine::ui::RegisterGallery(engine, &localization, look);
    engine.LoadScene("Gallery");
    engine.Repeat(0, [&] { player.Update(engine.time().unscaledDeltaTime); });
    engine::ScriptRunner* runner = nullptr;
    if (!script.empty()) {
      engine::Object& o = engine.CreateObject("ScriptRunner");
      engine.MarkPersistent(o);
      runner = &o.AddComponent<engine::ScriptRunner>();
      std::string error;
      if (!runner->LoadFile(script, &error)) {
        std::cerr << "gallery: " << error << "\n";
        return 2;
      }
    }
    engine.Run();
    if (runner) status = runner->exitCode();
  }
  return status;
}
