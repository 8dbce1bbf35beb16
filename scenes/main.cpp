// vesk: the game. See CommandLine.h for the options.
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppManager.h"
#include "app/CommandLine.h"
#include "app/R.h"
#include "engine/Engine.h"
#include "engine/NullBackend.h"
#include "engine/Paths.h"
#include "engine/Preferences.h"
#include "engine/SdlBackend.h"
#include "scenes/Composition.h"
#include "scenes/Scenes.h"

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

  std::filesystem::path dataDir =
      options.dataDir ? std::filesystem::absolute(*options.dataDir) : engine::Paths::DefaultDataDirectory();
  engine::Paths::SetDataDirectory(dataDir);
  std::unique_ptr<engine::Preferences> preferences;
  try {
    preferences = engine::Preferences::OpenSqlite(dataDir);
  } catch (const std::exception& e) {
    std::cerr << "vesk: " << e.what() << "\n";
    return 1;
  }

  std::unique_ptr<engine::Backend> backend;
  if (options.headless) {
    backend = std::make_unique<engine::NullBackend>();
  } else {
    std::string error;
    backend = engine::SdlBackend::Create({}, &error);
    if (!backend) {
      std::cerr << "vesk: cannot open a window (" << error << "); try --headless\n";
      return 1;
    }
  }

  {
    engine::Engine engine(std::move(backend));
    RegisterScenes(engine);
    AppManager::Prepare(Compose(*preferences));
    engine.LoadScene("SplashScene");
    if (options.quitAfterMs) engine.Repeat(static_cast<double>(*options.quitAfterMs) / 1000.0, [&] { engine.Quit(); });
    engine.Run(options.frames);
    // The engine goes first: scene objects still reach the application object while they go.
  }
  AppManager::Shutdown();
  try {
    preferences->Flush();
  } catch (const std::exception& e) {
    std::cerr << "vesk: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
