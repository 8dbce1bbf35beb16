#include "engine/SdlBackend.h"

#include <SDL.h>

#include "engine/Engine.h"

namespace engine {
namespace {

// Dark green felt until the presentation layer draws over it.
constexpr Uint8 kBackground[3] = {0x1e, 0x3a, 0x2c};

void Clear(SDL_Renderer* renderer) {
  SDL_SetRenderDrawColor(renderer, kBackground[0], kBackground[1], kBackground[2], 0xff);
  SDL_RenderClear(renderer);
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::Create(const WindowConfig& config, std::string* error) {
  auto fail = [error](const char* step) {
    if (error) *error = std::string(step) + ": " + SDL_GetError();
    return nullptr;
  };
  // Let SDL_Quit release D-Bus too, so a clean quit leaves nothing allocated.
  SDL_SetHint("SDL_SHUTDOWN_DBUS_ON_QUIT", "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("SDL video");
  std::unique_ptr<SdlBackend> backend(new SdlBackend());
  backend->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      config.width, config.height, SDL_WINDOW_RESIZABLE);
  if (!backend->window_) return fail("window");
  // The software renderer unless SDL_RENDER_DRIVER asks for another: the board is a few
  // hundred triangles, and GL drivers keep allocations past shutdown.
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
  backend->renderer_ = SDL_CreateRenderer(backend->window_, -1, 0);
  if (!backend->renderer_) backend->renderer_ = SDL_CreateRenderer(backend->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!backend->renderer_) return fail("renderer");
  Clear(backend->renderer_);
  return backend;
}

SdlBackend::~SdlBackend() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  SDL_Quit();
}

void SdlBackend::PollEvents(Engine& engine) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT: engine.Quit(); break;
      case SDL_APP_WILLENTERBACKGROUND: engine.NotifyPause(true); break;
      case SDL_APP_DIDENTERFOREGROUND: engine.NotifyPause(false); break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) engine.NotifyPause(true);
        if (event.window.event == SDL_WINDOWEVENT_RESTORED) engine.NotifyPause(false);
        break;
      default: break;
    }
  }
}

void SdlBackend::Present() {
  SDL_RenderPresent(renderer_);
  Clear(renderer_);
}

glm::ivec2 SdlBackend::ScreenSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {w, h};
}

}  // namespace engine
