// vesk_panel_gallery: the panel and dialog gallery in a window or headless.
//   vesk_panel_gallery [--headless] [--lang CODE] [--theme ID] [--script FILE] [--size WxH]
// With --script the script runner drives it (presses, screenshots) and the exit status is
// the script's. Settings live in memory: nothing is stored.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "app/AppManager.h"
#include "app/G.h"
#include "app/persistence/DataManager.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/NullBackend.h"
#include "engine/Preferences.h"
#include "engine/SdlBackend.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/i18n/Localization.h"
#include "engine/render/Graphics.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Sprites.h"
#include "net/sync/RewardsManager.h"
#include "net/user/UserManager.h"
#include "theme/ThemeManager.h"
#include "ui/gallery/PanelGallery.h"

// Exits with 2 for bad arguments, an unknown language, or a theme or script that fails to load,
// and with 1 when no window opens. Otherwise the status is the script's, or 0 without one.
int main(int argc, char** argv) {
  bool headless = false;
  std::string lang = "en", theme = "modern", script;
  int width = 1920, height = 1080;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument and moves `i` past it, so the loop doesn't read the value as an
    // option: for "--lang ar", `i` goes from 1 to 2 and the loop resumes at 3. It exits directly
    // because its return value can't signal failure.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "vesk_panel_gallery: " << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--headless") {
      headless = true;
    } else if (a == "--lang") {
      lang = value();
    } else if (a == "--theme") {
      theme = value();
    } else if (a == "--script") {
      script = value();
    } else if (a == "--size") {
      // Both numbers must parse and be at least 64: "800x600" passes, while "800" fills only the
      // width and is refused.
      if (std::sscanf(value().c_str(), "%dx%d", &width, &height) != 2 || width < 64 || height < 64) {
        std::cerr << "vesk_panel_gallery: --size wants WxH\n";
        return 2;
      }
    } else {
      std::cerr << "usage: vesk_panel_gallery [--headless] [--lang CODE] [--theme ID] [--script FILE] [--size WxH]\n";
      return 2;
    }
  }
  engine::Localization localization;
  // Loading errors are only printed; what stops the start is the requested language not being
  // accepted below.
  for (const std::string& e : localization.LoadDirectory(engine::Assets::Path("i18n")))
    std::cerr << "vesk_panel_gallery: " << e << "\n";
  if (!localization.SetCurrentLanguage(lang)) {
    std::cerr << "vesk_panel_gallery: unknown language " << lang << "\n";
    return 2;
  }
  // Set before the app is built, because RewardsManager is handed Localization::Current() in the
  // hook below.
  engine::Localization::SetCurrent(&localization);

  std::unique_ptr<engine::Backend> backend;
  std::unique_ptr<engine::AudioBackend> audio;
  if (headless) {
    // The size applies without a window too, so a headless run uses the same dimensions.
    backend = std::make_unique<engine::NullBackend>(glm::ivec2(width, height));
  } else {
    std::string error;
    engine::WindowConfig config;
    config.title = "Vesk panels";
    config.width = width;
    config.height = height;
    backend = engine::SdlBackend::Create(config, &error);
    if (!backend) {
      std::cerr << "vesk_panel_gallery: cannot open a window (" << error << "); try --headless\n";
      return 1;
    }
    audio = engine::MixerAudioBackend::Create(&error);
    // Missing sound is not fatal, unlike a missing window.
    if (!audio) std::cerr << "vesk_panel_gallery: no sound (" << error << ")\n";
  }
  // Covers both the headless run and a mixer that failed to open.
  if (!audio) audio = std::make_unique<engine::NullAudioBackend>();
  int status = 0;
  {
    // Locals are destroyed in reverse order, so graphics, built on the engine, goes before it.
    auto prefs = engine::Preferences::InMemory();
    engine::AudioPlayer player(std::move(audio));
    engine::Engine engine(std::move(backend));
    engine::Graphics graphics(engine);
    AppManager::Environment environment;
    environment.preferences = prefs.get();
    environment.constructUpperLayers = [](AppManager& app) {
      // Users come first because the rewards manager takes a reference to them.
      app.users = MakeOwned<UserManager>(*app.persistence, *app.data);
      app.rewards = MakeOwned<RewardsManager>(*app.data, *app.users, engine::Localization::Current());
    };
    environment.launchUpperLayers = [](AppManager& app) {
      app.users->Setup();
      app.rewards->Setup();
    };
    // The environment, with its preferences and hooks, is handed over before the instance is asked
    // for; the theme manager then needs the app's data.
    AppManager::Prepare(environment);
    AppManager::Instance();
    ThemeManager themes(*G::App().data);
    themes.Setup();
    try {
      themes.currentThemeId(theme);
    } catch (const std::exception& e) {
      std::cerr << "vesk_panel_gallery: " << e.what() << "\n";
      return 2;
    }
    graphics.clearColor = themes.currentTheme().mainBackgroundColor.ToColor();
    RegisterPanelGallery(engine);
    engine.LoadScene("PanelGallery");
    // Updates the audio player from the engine's loop, using the unscaled frame time so that a
    // changed time scale doesn't affect sound.
    engine.Repeat(0, [&] { player.Update(engine.time().unscaledDeltaTime); });
    engine::ScriptRunner* runner = nullptr;
    if (!script.empty()) {
      engine::Object& o = engine.CreateObject("ScriptRunner");
      // Keeps the runner alive when a script's presses lead to another scene being loaded.
      engine.MarkPersistent(o);
      runner = &o.AddComponent<engine::ScriptRunner>();
      std::string error;
      if (!runner->LoadFile(script, &error)) {
        std::cerr << "vesk_panel_gallery: " << error << "\n";
        return 2;
      }
    }
    engine.Run();
    // The runner belongs to an engine object, so its status is read before this block ends and the
    // engine is destroyed.
    if (runner) status = runner->exitCode();
  }
  AppManager::Shutdown();
  // The current localization points at a local of main, so the pointer is cleared before that
  // local goes.
  engine::Localization::SetCurrent(nullptr);
  return status;
}
