// The sprite sheet: named SVG files in one folder (assets/sprites by default), drawn at
// the size they are shown. "coin" is coin.svg.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/Renderer.h"

namespace engine::ui {

class SpriteSheet {
 public:
  explicit SpriteSheet(std::filesystem::path directory) : dir_(std::move(directory)) {}
  // The sheet of the game's own sprites (the sprites/ of Assets::Directory()).
  static SpriteSheet& Default();

  bool Has(const std::string& name) const;
  std::vector<std::string> Names() const;  // sorted
  // The sprite as a texture of `size` pixels on `renderer`; null when it is unknown.
  std::shared_ptr<Texture> Get(Renderer& renderer, const std::string& name, glm::ivec2 size);
  // The size the sprite's file declares (its width and height, else its view box); absent
  // when the sprite is unknown or declares neither.
  std::optional<glm::vec2> NaturalSize(const std::string& name) const;
  const std::filesystem::path& directory() const { return dir_; }

 private:
  const std::string* Source(const std::string& name);
  std::filesystem::path dir_;
  std::map<std::string, std::string> sources_;  // loaded SVG texts
  // Files never change while the program runs; sizes are asked for on every value change.
  mutable std::map<std::string, std::optional<glm::vec2>> naturalSizes_;
};

}  // namespace engine::ui
