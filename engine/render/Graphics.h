// Draws the frame: clear, the 3D scene through its cameras, then the overlays (UI
// canvases) in order. Made once by the program; it installs the engine's render hook.
// With a window it records every frame and shows those that changed; headless it draws
// only when a screenshot is asked for, on an off-screen software renderer the size of the
// screen (or of the size asked for).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Object.h"
#include "engine/render/FrameRecorder.h"
#include "engine/render/Renderer.h"
#include "engine/render/Scene3D.h"

namespace engine {

class Engine;

// A component that draws over the 3D scene (a UI canvas).
class OverlayDrawer : public Component {
 public:
  virtual int overlayOrder() const { return 0; }  // higher draws later (on top)
  virtual void DrawOverlay(Renderer& renderer) = 0;
};

class Graphics {
 public:
  explicit Graphics(Engine& engine);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // The graphics of the current engine, or null.
  static Graphics* Current();

  Color clearColor = Color::Hex(0x1E2430);
  Light light;

  // One whole frame on `renderer`.
  void Render(Renderer& renderer);
  // Renders the current frame off-screen at the screen's size and writes it as PNG.
  bool Screenshot(const std::filesystem::path& path, std::string* error = nullptr);

  // What the screens draw on with a window (the recorder in front of it), or null.
  Renderer* windowRenderer() const { return recorder_.get(); }
  Engine& engine() const { return engine_; }

 private:
  Engine& engine_;
  std::unique_ptr<SdlRenderer> window_;
  std::unique_ptr<FrameRecorder> recorder_;
  std::unique_ptr<SoftwareRenderer> offscreen_;
};

}  // namespace engine
