// A window with an SDL renderer. The window is cleared to the background colour each
// frame; drawing on it is up to the render hook.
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

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }

 private:
  SdlBackend() = default;
  void QueueInput(const SDL_Event& event);
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace engine
