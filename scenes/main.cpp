// vesk: the game. See CommandLine.h for the options.
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/AppManager.h"
#include "app/CommandLine.h"
#include "app/R.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/NullBackend.h"
#include "engine/Paths.h"
#include "engine/Platform.h"
#include "engine/Preferences.h"
#include "engine/SdlBackend.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/i18n/Localization.h"
#include "engine/render/Graphics.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Sprites.h"
#include "scenes/Composition.h"
#include "scenes/ReviewScene.h"
#include "scenes/Scenes.h"

// Returns 2 for bad options, settings or script file, 1 when storage, assets or the window fail,
// else the status of the export or of the script. Locals are declared in the order they depend on
// each other, since they are destroyed in reverse.
int main(int argc, char** argv) {
  CommandLine options;
  if (auto error = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), options)) {
    std::cerr << "vesk: " << *error << "\n" << CommandLine::Usage();
    return 2;
  }
  if (options.help) {
    std::cout << CommandLine::Usage();
    return 0;
  }
  if (std::string error = R::Configure(options.settingsFile, options.overrides); !error.empty()) {
    std::cerr << "vesk: " << error << "\n" << CommandLine::Usage();
    return 2;
  }
  engine::Platform::SetURLOpener(R::URLOpener());

  std::filesystem::path dataDir =
      options.dataDir ? std::filesystem::absolute(*options.dataDir) : engine::Paths::DefaultDataDirectory();
  engine::Paths::SetDataDirectory(dataDir);
  // Declared outside the try block because the scenes use it and the last step of main flushes it.
  std::unique_ptr<engine::Preferences> preferences;
  try {
    preferences = engine::Preferences::OpenSqlite(dataDir);
  } catch (const std::exception& e) {
    std::cerr << "vesk: " << e.what() << "\n";
    return 1;
  }

  try {
    // Called for its exception alone: without assets the run ends here, before a window opens.
    engine::Assets::Directory();
  } catch (const engine::AssetsMissing& e) {
    std::cerr << "vesk: " << e.what() << "\n";
    return 1;
  }

  engine::Localization localization;
  // A faulty language file is reported but does not stop the start.
  for (const std::string& e : localization.LoadDirectory(engine::Assets::Path("i18n")))
    std::cerr << "vesk: " << e << "\n";
  localization.AttachPreferences(preferences.get());
  engine::Localization::SetCurrent(&localization);

  std::unique_ptr<engine::Backend> backend;
  std::unique_ptr<engine::AudioBackend> audio;
  if (options.headless) {
    // The reference size, so screenshots of headless runs look like the window.
    backend = std::make_unique<engine::NullBackend>(
        options.size ? glm::ivec2(options.size->first, options.size->second) : glm::ivec2(1920, 1080));
  } else {
    std::string error;
    engine::WindowConfig window;
    // Without a size option the window keeps the defaults of WindowConfig.
    if (options.size) std::tie(window.width, window.height) = *options.size;
    backend = engine::SdlBackend::Create(window, &error);
    if (!backend) {
      std::cerr << "vesk: cannot open a window (" << error << "); try --headless\n";
      return 1;
    }
    audio = engine::MixerAudioBackend::Create(&error);
    // Sound is optional: the player is then built with a null backend, as in a headless run.
    if (!audio) std::cerr << "vesk: no sound (" << error << ")\n";
  }

  int status = 0;
  {
    // Every clip is rendered on a worker from here: nothing synthesises on the main thread.
    engine::AudioPlayer player(std::move(audio), engine::ClipBank::Mode::Ahead);
    // Declared after the player so that it is destroyed first; its repeated callback holds a
    // reference to the player.
    engine::Engine engine(std::move(backend));
    engine::Graphics graphics(engine);
    engine.Repeat(0, [&] { player.Update(engine.time().unscaledDeltaTime); });
    RegisterScenes(engine);
    // Must come before a scene is loaded, since scene objects reach the application object.
    AppManager::Prepare(Compose(*preferences));
    if (options.exportPdn) {
      status = ExportLastGame(*options.exportPdn, std::cerr);
      // No scene is loaded for an export, and the condition further down keeps the engine from
      // running.
      engine.Quit();
    } else if (options.review) {
      SetReviewRequest({std::nullopt, std::filesystem::path(*options.review)});
      engine.LoadScene("ReviewScene");
    } else {
      engine.LoadScene("SplashScene");
    }
    engine::ScriptRunner* runner = nullptr;
    if (!options.script.empty()) {
      engine::Object& holder = engine.CreateObject("ScriptRunner");
      engine.MarkPersistent(holder);  // scene loads must not end the script
      runner = &holder.AddComponent<engine::ScriptRunner>();
      std::string error;
      if (!runner->LoadFile(options.script, &error)) {
        std::cerr << "vesk: " << error << "\n";
        // This skips the run below, while the clean-up at the end still happens.
        status = 2;
      }
    }
    if (status == 0 && !options.exportPdn) {
      // Milliseconds become seconds: 1500 gives 1.5.
      if (options.quitAfterMs) engine.Repeat(static_cast<double>(*options.quitAfterMs) / 1000.0, [&] { engine.Quit(); });
      engine.Run(options.frames);
      // With a script, its exit code becomes the program's.
      if (runner) status = runner->exitCode();
    }
    // The engine goes first: scene objects still reach the application object while they go.
  }
  AppManager::Shutdown();
  engine::Localization::SetCurrent(nullptr);
  try {
    // Settings that cannot be written turn even a good run into exit code 1.
    preferences->Flush();
  } catch (const std::exception& e) {
    std::cerr << "vesk: " << e.what() << "\n";
    return 1;
  }
  return status;
}
