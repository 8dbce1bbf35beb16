// Holds a frame's drawing back until its end and shows it only when it differs from the
// last one shown: an idle screen then costs no rasterising and no present. Textures are
// made on the target; those drawn must live until Replay (cached or owned elsewhere).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class FrameRecorder : public Renderer {
 public:
  explicit FrameRecorder(Renderer& target) : target_(target) {}

  glm::ivec2 OutputSize() const override { return target_.OutputSize(); }
  void Clear(Color color) override;
  void DrawTriangles(const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                     const Texture* texture = nullptr) override;
  void DrawTexture(const Texture& texture, const RectF& destination, Color tint,
                   const RectF* source = nullptr) override;
  void SetClip(const RectF* clip) override;
  std::shared_ptr<Texture> MakeTexture(SDL_Surface* surface) override { return target_.MakeTexture(surface); }

  // Draws the recorded frame on the target when it differs from the last one drawn, or
  // when `force`; returns whether it drew. The recording starts over either way.
  bool Replay(bool force);

 private:
  enum class Kind : std::uint8_t { Clear, Triangles, Texture, Clip, NoClip };
  struct Command {
    Kind kind;
    Color color;
    RectF rect, source;
    bool hasSource = false;
    const Texture* texture = nullptr;
    std::size_t first = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
  };
  void Mix(const void* data, std::size_t size);

  Renderer& target_;
  std::vector<Command> commands_;
  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
  static constexpr std::uint64_t kHashStart = 14695981039346656037ull;
  std::uint64_t hash_ = kHashStart;
  std::uint64_t shown_ = 0;
  bool anyShown_ = false;
};

}  // namespace engine
