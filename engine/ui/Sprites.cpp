/*
 * Looks up SVG files by name in one folder, works out their natural size from the opening tag and
 * rasterises them into textures at a requested pixel size. Lookups check the name before building
 * a path from it. Get takes the file's text from Source and hands the renderer a key and a loader,
 * leaving the textures to its cache. Text and sizes are kept per name after the first successful
 * read, so later calls do not see a changed file.
 */
#include "engine/ui/Sprites.h"

#include "engine/Paths.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/Assets.h"

namespace engine::ui {
namespace {

bool ValidName(const std::string& name) {
  // Names come from scenes and themes: keep them inside the folder.
  if (name.empty() || name.size() > 64) return false;
  // With no dots or slashes allowed, "../logo" is refused. The cast is needed because isalnum is
  // undefined for negative char values.
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; });
}

// The value of attribute `name` in an opening tag, quoted either way.
std::optional<std::string> Attribute(const std::string& tag, const char* name) {
  const std::size_t length = std::strlen(name);
  // A rejected match moves the search on by one character, so "stroke-width" before the real
  // "width" does no harm. A match at position 0 has no blank before it and is refused too.
  for (std::size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
    // Whole names only: "width" is not the end of "stroke-width".
    if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
    std::size_t i = at + length;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
    // The closing quote must be of the same kind as the opening one, so the other kind may appear
    // inside the value.
    const std::size_t end = tag.find(tag[i], i + 1);
    if (end == std::string::npos) return std::nullopt;
    return tag.substr(i + 1, end - i - 1);
  }
  return std::nullopt;
}

// A length in pixels: a plain number or one in "px". Other units (%, em, mm) say nothing
// about pixels.
std::optional<float> Pixels(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const char* begin = text->c_str();
  char* end = nullptr;
  const float v = std::strtof(begin, &end);
  // Written as !(v > 0) so that NaN fails along with zero and negative numbers.
  if (end == begin || !(v > 0) || v > 1e6f) return std::nullopt;
  // Whatever follows the number is the unit: "24", "24px" and "24 px" all give 24, while "100%"
  // gives nothing.
  std::string unit(end);
  unit.erase(std::remove_if(unit.begin(), unit.end(), [](unsigned char c) { return std::isspace(c); }), unit.end());
  if (!unit.empty() && unit != "px") return std::nullopt;
  return v;
}

// "min-x min-y width height", separated by blanks or commas.
std::optional<glm::vec2> ViewBoxSize(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  float v[4];
  const char* p = text->c_str();
  // All four numbers must parse, though the first two are only stepped over.
  for (float& x : v) {
    while (*p == ',' || std::isspace(static_cast<unsigned char>(*p))) ++p;
    char* end = nullptr;
    x = std::strtof(p, &end);
    if (end == p) return std::nullopt;
    p = end;
  }
  if (!(v[2] > 0) || !(v[3] > 0) || v[2] > 1e6f || v[3] > 1e6f) return std::nullopt;
  return glm::vec2(v[2], v[3]);
}

}  // namespace

SpriteSheet& SpriteSheet::Default() {
  // Built on the first call and shared from then on, so the asset path is resolved at that moment.
  static SpriteSheet sheet(Assets::Path("sprites"));
  return sheet;
}

bool SpriteSheet::Has(const std::string& name) const {
  // With an error code, a failing file system query yields false instead of throwing.
  std::error_code ec;
  return ValidName(name) && std::filesystem::is_regular_file(dir_ / (name + ".svg"), ec);
}

std::vector<std::string> SpriteSheet::Names() const {
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that cannot be opened gives an empty list.
  for (const auto& entry : std::filesystem::directory_iterator(dir_, ec))
    if (entry.path().extension() == ".svg") names.push_back(entry.path().stem().string());
  // Directory iteration has no defined order.
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<glm::vec2> SpriteSheet::NaturalSize(const std::string& name) const {
  // The cached entry may be an empty optional: a file that was read but states no usable size is
  // not read again.
  if (auto it = naturalSizes_.find(name); it != naturalSizes_.end()) return it->second;
  if (!ValidName(name)) return std::nullopt;
  std::optional<glm::vec2> size;
  std::ifstream in(dir_ / (name + ".svg"), std::ios::binary);
  if (!in) return std::nullopt;  // not cached: a missing file says nothing lasting
  std::ostringstream text;
  text << in.rdbuf();
  const std::string svg = text.str();
  const std::size_t open = svg.find("<svg");
  const std::size_t close = open == std::string::npos ? std::string::npos : svg.find('>', open);
  if (close != std::string::npos) {
    // Skipping the four characters of "<svg" leaves the blank before the first attribute, which
    // Attribute requires.
    const std::string tag = svg.substr(open + 4, close - open - 4);
    auto w = Pixels(Attribute(tag, "width"));
    auto h = Pixels(Attribute(tag, "height"));
    auto box = ViewBoxSize(Attribute(tag, "viewBox"));
    // Pixel sides come before the view box: width 48 with a box of 24 by 12 gives 48 by 24. With
    // neither side given, the box's own size is used, if there is one.
    if (w && h)
      size = glm::vec2(*w, *h);
    else if (box && w)  // one side given: the view box keeps the shape
      size = glm::vec2(*w, *w * box->y / box->x);
    else if (box && h)
      size = glm::vec2(*h * box->x / box->y, *h);
    else
      size = box;
  }
  naturalSizes_[name] = size;
  return size;
}

// The result points into sources_, so the sheet keeps ownership. A bad name or unreadable file
// gives null and is not remembered, so the file can be found later.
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
  // The folder keeps sheets with equal sprite names apart on one renderer, and the size gives each
  // raster its own entry. The separator cannot occur in a valid name.
  std::string key = "sprite\x1f" + dir_.string() + "\x1f" + name + "\x1f" + std::to_string(size.x) + "x" +
                    std::to_string(size.y);
  return renderer.CachedTexture(key, [&]() -> SDL_Surface* {
    // SDL reads straight from this memory without copying it, so the text must outlive the load;
    // sources_ holds it.
    SDL_RWops* rw = SDL_RWFromConstMem(svg->data(), static_cast<int>(svg->size()));
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, size.x, size.y);
    // The SVG loader does not close the stream, so it is closed here whether or not loading
    // succeeded.
    SDL_RWclose(rw);
    return s;
  });
}

}  // namespace engine::ui
