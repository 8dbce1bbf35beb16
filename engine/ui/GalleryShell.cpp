/*
 * Turns a command line into options, then runs one gallery scene with them. RunGallery checks the
 * language before it opens any window, picks real or null backends, lets the caller's setup build
 * the scene and hands control to the engine. A window that cannot open ends the run with 1; an
 * unknown language, a failed setup or a script that does not load ends it with 2. The current
 * localization points at a local of RunGallery, so each way out after it is set clears it again.
 */
#include "engine/ui/GalleryShell.h"

#include <cstdio>
#include <iostream>

#include "engine/Engine.h"
#include "engine/Assets.h"
#include "engine/NullBackend.h"
#include "engine/SdlBackend.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/i18n/Localization.h"
#include "engine/render/Graphics.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Sprites.h"

namespace engine::ui {

std::optional<GalleryOptions> ParseGalleryOptions(int argc, char** argv, const std::string& program,
                                                  const std::string& defaultTheme) {
  GalleryOptions options;
  options.theme = defaultTheme;
  const std::string usage =
      "usage: " + program + " [--headless] [--lang CODE] [--theme ID] [--script FILE] [--size WxH]\n";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Points at the field the flag fills, so one read below serves all flags that take a value;
    // null means the flag is unknown.
    std::string* value = a == "--lang" ? &options.lang : a == "--theme" ? &options.theme : a == "--script" ? &options.script : nullptr;
    std::string size;
    if (a == "--size") value = &size;
    if (a == "--headless") {
      options.headless = true;
      continue;
    }
    if (!value) {
      std::cerr << usage;
      return std::nullopt;
    }
    // The next argument is taken as it stands, even when it looks like a flag: "--lang --headless"
    // sets the language to "--headless".
    if (i + 1 >= argc) {
      std::cerr << program << ": " << a << " needs a value\n";
      return std::nullopt;
    }
    *value = argv[++i];
    // "1280x720" gives x = 1280 and y = 720; "1280" fills one number only and "32x720" is under
    // the minimum of 64, so both are refused.
    if (a == "--size" && (std::sscanf(size.c_str(), "%dx%d", &options.size.x, &options.size.y) != 2 ||
                          options.size.x < 64 || options.size.y < 64)) {
      std::cerr << program << ": --size wants WxH\n";
      return std::nullopt;
    }
  }
  return options;
}

int RunGallery(const GalleryOptions& options, const std::string& program, const std::string& title,
               const GallerySetup& setup) {
  Localization localization;
  // Errors in the tables are printed but do not stop the run.
  for (const std::string& e : localization.LoadDirectory(Assets::Path("i18n")))
    std::cerr << program << ": " << e << "\n";
  if (!localization.SetCurrentLanguage(options.lang)) {
    std::cerr << program << ": unknown language " << options.lang << "\n";
    return 2;
  }
  std::unique_ptr<Backend> backend;
  std::unique_ptr<AudioBackend> audio;
  if (options.headless) {
    backend = std::make_unique<NullBackend>(options.size);
  } else {
    std::string error;
    WindowConfig config;
    config.title = title;
    config.width = options.size.x;
    config.height = options.size.y;
    backend = SdlBackend::Create(config, &error);
    if (!backend) {
      std::cerr << program << ": cannot open a window (" << error << "); try --headless\n";
      return 1;
    }
    audio = MixerAudioBackend::Create(&error);
    if (!audio) std::cerr << program << ": no sound (" << error << ")\n";
  }
  // Reached without audio both in a headless run and when the mixer failed, so the player gets a
  // backend in either case.
  if (!audio) audio = std::make_unique<NullAudioBackend>();
  Localization::SetCurrent(&localization);
  int status = 0;
  {
    std::shared_ptr<void> scene;  // goes after the engine: its objects may still reach it
    // Locals die in reverse order, graphics, engine, then player, so the player outlives the
    // engine callback that captures it by reference.
    AudioPlayer player(std::move(audio));
    Engine engine(std::move(backend));
    Graphics graphics(engine);
    scene = setup(engine, graphics, localization);
    if (!scene) {
      Localization::SetCurrent(nullptr);
      return 2;
    }
    engine.Repeat(0, [&] { player.Update(engine.time().unscaledDeltaTime); });
    ScriptRunner* runner = nullptr;
    if (!options.script.empty()) {
      Object& o = engine.CreateObject("ScriptRunner");
      engine.MarkPersistent(o);
      runner = &o.AddComponent<ScriptRunner>();
      std::string error;
      if (!runner->LoadFile(options.script, &error)) {
        std::cerr << program << ": " << error << "\n";
        Localization::SetCurrent(nullptr);
        return 2;
      }
    }
    engine.Run();
    // Read before the block closes, since the runner belongs to an object of the engine.
    if (runner) status = runner->exitCode();
  }
  Localization::SetCurrent(nullptr);
  return status;
}

}  // namespace engine::ui
