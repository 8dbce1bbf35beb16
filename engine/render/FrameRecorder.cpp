/*
 * Copies drawing calls into a command list with shared vertex and index arrays, while a running
 * hash takes in what they draw. Replay compares that hash with the one last shown, sends the
 * commands to the target in recorded order when needed, then empties the recording. Since the
 * commands do not outlive the frame, whatever should cause a redraw has to go through Mix.
 */
#include "engine/render/FrameRecorder.h"

namespace engine {
namespace {
constexpr std::uint64_t kPrime = 1099511628211ull;  // FNV-1a
}  // namespace

// Each byte is XORed in before the multiplication, so the order of bytes and calls counts as well
// as their values.
void FrameRecorder::Mix(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * kPrime;
}

void FrameRecorder::Clear(Color color) {
  commands_.push_back({Kind::Clear, color, {}, {}, false, nullptr, 0, 0, 0, 0});
  Mix(&commands_.back().kind, 1);
  Mix(&color, sizeof color);
}

void FrameRecorder::DrawTriangles(const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                                  const Texture* texture) {
  if (vertexCount <= 0) return;
  // Stores offsets, not pointers, because the shared arrays may move as they grow. Indices need no
  // rebasing: Replay passes the address of this call's first vertex, which they count from.
  Command c{Kind::Triangles, {}, {}, {}, false, texture, vertices_.size(), static_cast<std::size_t>(vertexCount),
            indices_.size(), indices ? static_cast<std::size_t>(indexCount) : 0};
  vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
  if (indices) indices_.insert(indices_.end(), indices, indices + indexCount);
  commands_.push_back(c);
  Mix(&c.kind, 1);
  // 0 can stand for "no texture" because serials start at 1.
  const std::uint64_t serial = texture ? texture->serial() : 0;
  Mix(&serial, sizeof serial);
  for (int i = 0; i < vertexCount; ++i) {
    const Vertex& v = vertices[i];
    Mix(&v.position, sizeof v.position);
    Mix(&v.color, sizeof v.color);
    Mix(&v.uv, sizeof v.uv);
  }
  if (indices) Mix(indices, sizeof(int) * static_cast<std::size_t>(indexCount));
  // Counted while recording, so a frame that Replay skips is included.
  stats_.triangles += static_cast<std::uint64_t>((indices ? indexCount : vertexCount) / 3);
}

void FrameRecorder::DrawTexture(const Texture& texture, const RectF& destination, Color tint, const RectF* source) {
  commands_.push_back({Kind::Texture, tint, destination, source ? *source : RectF{}, source != nullptr, &texture, 0, 0, 0, 0});
  const Command& c = commands_.back();
  Mix(&c.kind, 1);
  const std::uint64_t serial = texture.serial();
  Mix(&serial, sizeof serial);
  Mix(&tint, sizeof tint);
  Mix(&destination, sizeof destination);
  if (source) Mix(source, sizeof *source);
  ++stats_.textures;
}

void FrameRecorder::SetClip(const RectF* clip) {
  commands_.push_back({clip ? Kind::Clip : Kind::NoClip, {}, clip ? *clip : RectF{}, {}, false, nullptr, 0, 0, 0, 0});
  Mix(&commands_.back().kind, 1);
  if (clip) Mix(clip, sizeof *clip);
}

bool FrameRecorder::Replay(bool force) {
  // Until something has been shown, `shown_` holds no frame's hash, so `anyShown_` makes the first
  // frame draw.
  const bool draw = force || !anyShown_ || hash_ != shown_;
  if (draw) {
    for (const Command& c : commands_) {
      switch (c.kind) {
        case Kind::Clear: target_.Clear(c.color); break;
        case Kind::Triangles:
          target_.DrawTriangles(vertices_.data() + c.first, static_cast<int>(c.vertexCount),
                                c.indexCount ? indices_.data() + c.firstIndex : nullptr, static_cast<int>(c.indexCount),
                                c.texture);
          break;
        case Kind::Texture: target_.DrawTexture(*c.texture, c.rect, c.color, c.hasSource ? &c.source : nullptr); break;
        case Kind::Clip: target_.SetClip(&c.rect); break;
        case Kind::NoClip: target_.SetClip(nullptr); break;
      }
    }
    shown_ = hash_;
    anyShown_ = true;
  }
  // A skipped frame is emptied too; otherwise the next one would be appended to it.
  commands_.clear();
  vertices_.clear();
  indices_.clear();
  hash_ = kHashStart;
  return draw;
}

}  // namespace engine
