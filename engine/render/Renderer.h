// Where frames are drawn. SdlRenderer draws on a window's SDL renderer, SoftwareRenderer
// on an off-screen RGBA surface that can be saved as PNG, NullRenderer nowhere (it only
// counts). Coordinates are output pixels, origin top-left, y down.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include <glm/vec2.hpp>

#include "engine/render/Color.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

struct Vertex {
  glm::vec2 position{0.0f};
  Color color;
  glm::vec2 uv{0.0f};
};

struct RectF {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  RectF Intersect(const RectF& o) const;
  friend bool operator==(const RectF&, const RectF&) = default;
};

// An image on one renderer; a NullRenderer's textures have a size and no pixels.
class Texture {
 public:
  Texture(SDL_Texture* texture, glm::ivec2 size) : texture_(texture), size_(size), serial_(NextSerial()) {}
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  SDL_Texture* sdl() const { return texture_; }
  glm::ivec2 size() const { return size_; }
  // Unique per texture made in this process (an address may be reused by a later one).
  std::uint64_t serial() const { return serial_; }

 private:
  static std::uint64_t NextSerial();
  SDL_Texture* texture_;
  glm::ivec2 size_;
  std::uint64_t serial_;
};

struct RenderStats {
  std::uint64_t triangles = 0;
  std::uint64_t textures = 0;  // textured quads
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual glm::ivec2 OutputSize() const = 0;
  virtual void Clear(Color color) = 0;
  // Alpha-blended triangles; `indices` may be null (vertices taken three at a time).
  virtual void DrawTriangles(const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                             const Texture* texture = nullptr) = 0;
  // The whole texture (or `source` of it) into `destination`, tinted and faded by `tint`.
  virtual void DrawTexture(const Texture& texture, const RectF& destination, Color tint,
                           const RectF* source = nullptr) = 0;
  // Limits drawing to `clip` (null: the whole output).
  virtual void SetClip(const RectF* clip) = 0;
  // A texture from a surface (the caller keeps the surface); null when it cannot be made.
  virtual std::shared_ptr<Texture> MakeTexture(SDL_Surface* surface) = 0;
  virtual bool SavePNG(const std::filesystem::path& path, std::string* error);

  // Textures made once per key on this renderer; `make` returns a surface the cache frees.
  // An entry not used for `kEvictAfterFrames` EndFrame calls is dropped.
  std::shared_ptr<Texture> CachedTexture(const std::string& key, const std::function<SDL_Surface*()>& make);
  void EndFrame();
  std::size_t cachedTextureCount() const { return cache_.size(); }

  const RenderStats& stats() const { return stats_; }
  void ResetStats() { stats_ = {}; }

  static constexpr int kEvictAfterFrames = 600;

 protected:
  RenderStats stats_;

 private:
  struct Entry {
    std::shared_ptr<Texture> texture;
    std::uint64_t lastUsed = 0;
  };
  std::unordered_map<std::string, Entry> cache_;
  std::uint64_t frame_ = 0;
};

// Draws with an SDL renderer it does not own (the window's).
class SdlRenderer : public Renderer {
 public:
  explicit SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}
  glm::ivec2 OutputSize() const override;
  void Clear(Color color) override;
  void DrawTriangles(const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                     const Texture* texture = nullptr) override;
  void DrawTexture(const Texture& texture, const RectF& destination, Color tint,
                   const RectF* source = nullptr) override;
  void SetClip(const RectF* clip) override;
  std::shared_ptr<Texture> MakeTexture(SDL_Surface* surface) override;
  SDL_Renderer* sdl() const { return renderer_; }

 protected:
  SDL_Renderer* renderer_;
};

// Off-screen: SDL's software renderer on an RGBA surface of its own.
class SoftwareRenderer : public SdlRenderer {
 public:
  // Absent with `error` set when the surface or renderer cannot be made.
  static std::unique_ptr<SoftwareRenderer> Create(glm::ivec2 size, std::string* error = nullptr);
  ~SoftwareRenderer() override;
  bool SavePNG(const std::filesystem::path& path, std::string* error) override;
  Color PixelAt(int x, int y) const;  // transparent black outside
  SDL_Surface* surface() const { return surface_; }

 private:
  SoftwareRenderer(SDL_Surface* surface, SDL_Renderer* renderer) : SdlRenderer(renderer), surface_(surface) {}
  SDL_Surface* surface_;
};

// Draws nothing; counts what it was asked to draw.
class NullRenderer : public Renderer {
 public:
  explicit NullRenderer(glm::ivec2 size = {1920, 1080}) : size_(size) {}
  glm::ivec2 OutputSize() const override { return size_; }
  void Clear(Color) override {}
  void DrawTriangles(const Vertex*, int vertexCount, const int*, int indexCount, const Texture* = nullptr) override {
    stats_.triangles += static_cast<std::uint64_t>((indexCount > 0 ? indexCount : vertexCount) / 3);
  }
  void DrawTexture(const Texture&, const RectF&, Color, const RectF* = nullptr) override { ++stats_.textures; }
  void SetClip(const RectF*) override {}
  std::shared_ptr<Texture> MakeTexture(SDL_Surface* surface) override;
  void SetSize(glm::ivec2 size) { size_ = size; }

 private:
  glm::ivec2 size_;
};

}  // namespace engine
