#include "theme/SpriteSize.h"

#include <fstream>
#include <map>
#include <cctype>
#include <sstream>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprites.h"

namespace {

// The number at the start of `name="..."` in an SVG's opening tag.
std::optional<float> Attribute(const std::string& tag, const std::string& name) {
  for (std::size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
    if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
    std::size_t i = at + name.size();
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || tag[i] != '"') continue;
    try {
      return std::stof(tag.substr(i + 1));
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<glm::vec2> NaturalSpriteSize(const engine::ui::SpriteSheet& sheet, const std::string& name) {
  // Sizes never change while the program runs; sprites are looked up on value changes.
  static std::map<std::string, std::optional<glm::vec2>> cache;
  const std::string key = sheet.directory().string() + "/" + name;
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::optional<glm::vec2> size;
  if (sheet.Has(name)) {
    std::ifstream in(sheet.directory() / (name + ".svg"), std::ios::binary);
    std::string head(1024, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    auto open = head.find("<svg");
    auto close = open == std::string::npos ? std::string::npos : head.find('>', open);
    if (close != std::string::npos) {
      std::string tag = head.substr(open, close - open);
      auto w = Attribute(tag, "width");
      auto h = Attribute(tag, "height");
      if (w && h && *w > 0 && *h > 0) size = glm::vec2(*w, *h);
    }
  }
  cache[key] = size;
  return size;
}

void SetSpriteNativeSize(engine::ui::Image& image, const std::string& sprite) {
  image.sprite = sprite;
  const engine::ui::SpriteSheet& sheet =
      image.canvas() ? image.canvas()->spriteSheet() : engine::ui::SpriteSheet::Default();
  if (auto size = NaturalSpriteSize(sheet, sprite)) image.sizeDelta = *size;
}
