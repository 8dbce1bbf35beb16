#include "engine/ui/Sprites.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace engine::ui {
namespace {

bool ValidName(const std::string& name) {
  // Names come from scenes and themes: keep them inside the folder.
  if (name.empty() || name.size() > 64) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; });
}

}  // namespace

std::filesystem::path SpriteSheet::FindAssetsDirectory() {
  namespace fs = std::filesystem;
  if (const char* env = std::getenv("VESK_ASSETS"); env && *env && fs::is_directory(env)) return env;
  std::vector<fs::path> starts;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) starts.push_back(exe.parent_path());
  starts.push_back(fs::current_path(ec));
  for (fs::path p : starts)
    for (int up = 0; up < 6 && !p.empty(); ++up, p = p.parent_path()) {
      if (fs::is_directory(p / "assets" / "sprites", ec)) return p / "assets";
      if (p == p.parent_path()) break;
    }
  return "assets";
}

SpriteSheet& SpriteSheet::Default() {
  static SpriteSheet sheet(FindAssetsDirectory() / "sprites");
  return sheet;
}

bool SpriteSheet::Has(const std::string& name) const {
  std::error_code ec;
  return ValidName(name) && std::filesystem::is_regular_file(dir_ / (name + ".svg"), ec);
}

std::vector<std::string> SpriteSheet::Names() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir_, ec))
    if (entry.path().extension() == ".svg") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

const std::string* SpriteSheet::Source(const std::string& name) {
  if (!ValidName(name)) return nullptr;
  if (auto it = sources_.find(name); it != sources_.end()) return &it->second;
  std::ifstream in(dir_ / (name + ".svg"), std::ios::binary);
  if (!in) return nullptr;
  std::ostringstream text;
  text << in.rdbuf();
  return &(sources_[name] = text.str());
}

std::shared_ptr<Texture> SpriteSheet::Get(Renderer& renderer, const std::string& name, glm::ivec2 size) {
  const std::string* svg = Source(name);
  if (!svg || size.x <= 0 || size.y <= 0) return nullptr;
  std::string key = "sprite\x1f" + dir_.string() + "\x1f" + name + "\x1f" + std::to_string(size.x) + "x" +
                    std::to_string(size.y);
  return renderer.CachedTexture(key, [&]() -> SDL_Surface* {
    SDL_RWops* rw = SDL_RWFromConstMem(svg->data(), static_cast<int>(svg->size()));
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, size.x, size.y);
    SDL_RWclose(rw);
    return s;
  });
}

}  // namespace engine::ui
