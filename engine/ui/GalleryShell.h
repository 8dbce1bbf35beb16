// What the galleries' programs share: their flags
//   [--headless] [--lang CODE] [--theme ID] [--script FILE] [--size WxH]
// and their run: the term tables, a window (or the null backend), the scene the caller
// sets up, the script runner when a script is given; the exit status is the script's.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

namespace engine {
class Engine;
class Graphics;
class Localization;
}  // namespace engine

namespace engine::ui {

struct GalleryOptions {
  bool headless = false;
  std::string lang = "en";
  std::string theme;
  std::string script;
  glm::ivec2 size{1920, 1080};
};

// The options, or null after printing why and the usage (exit status 2).
std::optional<GalleryOptions> ParseGalleryOptions(int argc, char** argv, const std::string& program,
                                                  const std::string& defaultTheme);

// Sets the scene up on the engine (the localization is current; the clear colour is the
// caller's); returns what must live as long as the run, or null after printing why (exit
// status 2).
using GallerySetup = std::function<std::shared_ptr<void>(Engine& engine, Graphics& graphics, Localization& localization)>;
int RunGallery(const GalleryOptions& options, const std::string& program, const std::string& title,
               const GallerySetup& setup);

}  // namespace engine::ui
