// A resizable window with an SDL renderer: an accelerated one with vsync when the video
// driver offers it, else SDL's software renderer. Drawing on it is up to the render hook.
#pragma once

#include <memory>
#include <string>

#include "engine/Backend.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

struct WindowConfig {
  std::string title = "Vesk";
  int width = 1280;
  int height = 720;
};

class SdlBackend : public Backend {
 public:
  // Absent with `error` set when SDL, the window or the renderer cannot be made.
  static std::unique_ptr<SdlBackend> Create(const WindowConfig& config, std::string* error);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  void PollEvents(Engine& engine) override;
  void Present() override;
  glm::ivec2 ScreenSize() const override;
  bool HasWindow() const override { return true; }
  bool WaitForInput(double seconds) override;
  bool TakeRedrawRequest() override;
  void Resize(glm::ivec2 size) override;
  // The renderer SDL picked ("opengl", "software", ...).
  std::string rendererName() const;

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }

 private:
  SdlBackend() = default;
  void QueueInput(const SDL_Event& event);
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool redraw_ = true;
};

}  // namespace engine
