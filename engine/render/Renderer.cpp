/*
 * Implements drawing on SDL renderers, the texture cache the renderers share as a base, and the
 * off-screen surface behind screenshots. Drawing calls are converted to SDL's own types and set
 * the blend mode they need each time, so they don't depend on what was drawn before. CachedTexture
 * stamps entries with the current frame number, and EndFrame advances that number and drops stale
 * entries, so it has to be called once per frame.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace engine {

// Without overlap the size is clamped to 0: spans 0..10 and 20..30 give x0 = 20, x1 = 10 and a
// width of 0, not -10.
RectF RectF::Intersect(const RectF& o) const {
  float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Counts from 1, which leaves 0 free for FrameRecorder to mean "no texture"; atomic, so two
// threads cannot get the same number.
std::uint64_t Texture::NextSerial() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

Texture::~Texture() {
  // Textures from a NullRenderer have no SDL handle to destroy.
  if (texture_) SDL_DestroyTexture(texture_);
}

bool Renderer::SavePNG(const std::filesystem::path&, std::string* error) {
  if (error) *error = "this renderer keeps no pixels";
  return false;
}

std::shared_ptr<Texture> Renderer::CachedTexture(const std::string& key, const std::function<SDL_Surface*()>& make) {
  auto it = cache_.find(key);
  if (it != cache_.end()) {
    it->second.lastUsed = frame_;
    return it->second.texture;
  }
  SDL_Surface* surface = make();
  // Failures are not cached, so the next request for this key calls `make` again.
  if (!surface) return nullptr;
  std::shared_ptr<Texture> texture = MakeTexture(surface);
  SDL_FreeSurface(surface);
  if (texture) cache_[key] = {texture, frame_};
  return texture;
}

void Renderer::EndFrame() {
  ++frame_;
  for (auto it = cache_.begin(); it != cache_.end();) {
    // An entry last used in frame 10 is still kept at frame 610 and goes at 611. The cache drops
    // just its own reference; a texture also held elsewhere lives on.
    if (frame_ - it->second.lastUsed > kEvictAfterFrames)
      it = cache_.erase(it);
    else
      ++it;
  }
}

// --- SDL

glm::ivec2 SdlRenderer::OutputSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {w, h};
}

void SdlRenderer::Clear(Color c) {
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderClear(renderer_);
}

void SdlRenderer::DrawTriangles(const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                                const Texture* texture) {
  if (vertexCount <= 0) return;
  std::vector<SDL_Vertex> out(static_cast<std::size_t>(vertexCount));
  for (int i = 0; i < vertexCount; ++i) {
    const Vertex& v = vertices[i];
    out[static_cast<std::size_t>(i)] = {{v.position.x, v.position.y}, {v.color.r, v.color.g, v.color.b, v.color.a},
                                        {v.uv.x, v.uv.y}};
  }
  // This mode applies to untextured geometry; with a texture, SDL uses the texture's own mode, set
  // below.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_Texture* tex = texture ? texture->sdl() : nullptr;
  if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  // Without indices SDL takes the vertices three at a time, and the index count has to be 0.
  SDL_RenderGeometry(renderer_, tex, out.data(), vertexCount, indices, indices ? indexCount : 0);
  stats_.triangles += static_cast<std::uint64_t>((indices ? indexCount : vertexCount) / 3);
}

void SdlRenderer::DrawTexture(const Texture& texture, const RectF& d, Color tint, const RectF* source) {
  SDL_Texture* tex = texture.sdl();
  if (!tex) return;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  // Tint and alpha stay on the SDL texture, so they are set for each draw; a shared texture would
  // otherwise keep the previous caller's tint.
  SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(tex, tint.a);
  SDL_FRect dst{d.x, d.y, d.w, d.h};
  SDL_Rect src;
  if (source)
    src = {static_cast<int>(source->x), static_cast<int>(source->y), static_cast<int>(source->w),
           static_cast<int>(source->h)};
  SDL_RenderCopyF(renderer_, tex, source ? &src : nullptr, &dst);
  ++stats_.textures;
}

void SdlRenderer::SetClip(const RectF* clip) {
  if (!clip) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  // SDL treats an empty clip rectangle as "no clip": keep one pixel off-screen instead.
  SDL_Rect r{static_cast<int>(clip->x), static_cast<int>(clip->y), static_cast<int>(clip->w + 0.5f),
             static_cast<int>(clip->h + 0.5f)};
  // Rounding can also empty a clip: a width of 0.4 becomes int(0.9) = 0. Nothing visible should
  // then be drawn, so the clip moves outside the output.
  if (r.w <= 0 || r.h <= 0) r = {-2, -2, 1, 1};
  SDL_RenderSetClipRect(renderer_, &r);
}

std::shared_ptr<Texture> SdlRenderer::MakeTexture(SDL_Surface* surface) {
  if (!surface) return nullptr;
  // SDL copies the pixels into the texture, which is why the caller can free the surface
  // afterwards.
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
  if (!tex) return nullptr;
  return std::make_shared<Texture>(tex, glm::ivec2(surface->w, surface->h));
}

// --- software

std::unique_ptr<SoftwareRenderer> SoftwareRenderer::Create(glm::ivec2 size, std::string* error) {
  // Sizes below 1 are raised to 1. RGBA32 stores the bytes as R, G, B, A on either byte order.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, size.x), std::max(1, size.y), 32,
                                                        SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    if (error) *error = std::string("surface: ") + SDL_GetError();
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    if (error) *error = std::string("software renderer: ") + SDL_GetError();
    // The SDL renderer draws into the surface without owning it, so the surface must be freed
    // separately here.
    SDL_FreeSurface(surface);
    return nullptr;
  }
  // The constructor is private, out of reach of std::make_unique.
  return std::unique_ptr<SoftwareRenderer>(new SoftwareRenderer(surface, renderer));
}

SoftwareRenderer::~SoftwareRenderer() {
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
}

bool SoftwareRenderer::SavePNG(const std::filesystem::path& path, std::string* error) {
  // SDL may still hold batched drawing commands; flushing brings them into the surface before its
  // pixels are read.
  SDL_RenderFlush(renderer_);
  if (IMG_SavePNG(surface_, path.string().c_str()) != 0) {
    if (error) *error = std::string("cannot write ") + path.string() + ": " + IMG_GetError();
    return false;
  }
  return true;
}

Color SoftwareRenderer::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
  SDL_RenderFlush(renderer_);
  // Rows are `pitch` bytes apart, which may be more than width * 4, the bytes its pixels take.
  const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
  Uint32 pixel = 0;
  SDL_memcpy(&pixel, row + x * 4, 4);
  Color c;
  SDL_GetRGBA(pixel, surface_->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

// --- null

std::shared_ptr<Texture> NullRenderer::MakeTexture(SDL_Surface* surface) {
  if (!surface) return nullptr;
  // Keeps the surface's size for layout but no handle; SdlRenderer::DrawTexture would skip such a
  // texture.
  return std::make_shared<Texture>(nullptr, glm::ivec2(surface->w, surface->h));
}

}  // namespace engine
