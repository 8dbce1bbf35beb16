/*
 * Builds a whole frame on whichever renderer it is given, the scene first and the overlays above
 * it. The render hook passes it through the recorder to the window, while Screenshot draws
 * straight on a separate software renderer and leaves the recorder's hash alone. The hook captures
 * this object, so the destructor has to remove it from the engine.
 */
#include "engine/render/Graphics.h"

#include <algorithm>
#include <vector>

#include "engine/Engine.h"
#include "engine/SdlBackend.h"

namespace engine {
namespace {
Graphics* current = nullptr;
}

Graphics::Graphics(Engine& engine) : engine_(engine) {
  if (auto* sdl = dynamic_cast<SdlBackend*>(&engine.backend()); sdl && sdl->renderer()) {
    window_ = std::make_unique<SdlRenderer>(sdl->renderer());
    recorder_ = std::make_unique<FrameRecorder>(*window_);
  }
  engine.SetRenderHook([this] {
    if (!recorder_) return false;
    Render(*recorder_);
    return recorder_->Replay(engine_.backend().TakeRedrawRequest());
  });
  current = this;
}

Graphics::~Graphics() {
  engine_.SetRenderHook(nullptr);
  // A later Graphics may have taken over `current`, and then must stay registered.
  if (current == this) current = nullptr;
}

Graphics* Graphics::Current() {
  if (current && Engine::Current() == &current->engine_) return current;
  return nullptr;
}

void Graphics::Render(Renderer& renderer) {
  renderer.SetClip(nullptr);
  renderer.Clear(clearColor);
  Scene3D::Render(engine_, renderer, light);
  std::vector<OverlayDrawer*> overlays = engine_.FindObjectsOfType<OverlayDrawer>();
  std::erase_if(overlays, [](OverlayDrawer* o) { return !o->IsActiveAndEnabled(); });
  // Stable, so overlays of equal order keep the order in which they were found.
  std::stable_sort(overlays.begin(), overlays.end(),
                   [](OverlayDrawer* a, OverlayDrawer* b) { return a->overlayOrder() < b->overlayOrder(); });
  for (OverlayDrawer* o : overlays) {
    o->DrawOverlay(renderer);
    // Keeps one overlay's clip from cutting off the next.
    renderer.SetClip(nullptr);
  }
  renderer.EndFrame();
}

bool Graphics::Screenshot(const std::filesystem::path& path, std::string* error) {
  glm::ivec2 size = engine_.ScreenSize();
  if (!offscreen_ || offscreen_->OutputSize() != size) {
    offscreen_ = SoftwareRenderer::Create(size, error);
    if (!offscreen_) return false;
  }
  Render(*offscreen_);
  if (path.has_parent_path()) {
    std::error_code ec;
    // The error code is dropped here; if the directory is missing, SavePNG fails and reports it.
    std::filesystem::create_directories(path.parent_path(), ec);
  }
  return offscreen_->SavePNG(path, error);
}

}  // namespace engine
