/*
 * Opens the SDL window and its renderer, turns SDL events into engine calls or queued input, and
 * shows finished frames. PollEvents drains SDL's queue: quit and pause go straight to the engine,
 * window changes set redraw_, and the rest passes through QueueInput into input_. Pointer
 * positions are handed on in output pixels, so QueueInput depends on ScreenSize. The background is
 * cleared once in Create and again after each Present, so drawing starts on a plain surface.
 */
#include "engine/SdlBackend.h"

#include <SDL.h>

#include <string>
#include <utility>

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

// Once the backend object exists, a failing step returns through its destructor, which releases
// whatever was made so far. The error text is read from SDL before that teardown runs.
std::unique_ptr<SdlBackend> SdlBackend::Create(const WindowConfig& config, std::string* error) {
  auto fail = [error](const char* step) {
    if (error) *error = std::string(step) + ": " + SDL_GetError();
    return nullptr;
  };
  // Let SDL_Quit release D-Bus too, so a clean quit leaves nothing allocated.
  SDL_SetHint("SDL_SHUTDOWN_DBUS_ON_QUIT", "1");
  // No backend exists yet at this point, so a failed init is not followed by the destructor's
  // SDL_QuitSubSystem.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("SDL video");
  std::unique_ptr<SdlBackend> backend(new SdlBackend());
  backend->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      config.width, config.height, SDL_WINDOW_RESIZABLE);
  if (!backend->window_) return fail("window");
  // Off-screen drivers (tests) keep the software renderer: their GL is a leak-prone
  // stand-in. Elsewhere the driver's accelerated renderer with vsync, software if none
  // works; SDL_RENDER_DRIVER still picks one by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool offscreen = driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy");
  if (offscreen) SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
  if (!offscreen)
    backend->renderer_ =
        SDL_CreateRenderer(backend->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // Each further attempt runs only while renderer_ is still null and asks for less: vsync is
  // dropped, then SDL may choose freely, then software is named outright.
  if (!backend->renderer_ && !offscreen)
    backend->renderer_ = SDL_CreateRenderer(backend->window_, -1, SDL_RENDERER_ACCELERATED);
  if (!backend->renderer_) backend->renderer_ = SDL_CreateRenderer(backend->window_, -1, 0);
  if (!backend->renderer_) backend->renderer_ = SDL_CreateRenderer(backend->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!backend->renderer_) return fail("renderer");
  Clear(backend->renderer_);
  return backend;
}

// Also runs for a half-built backend from Create, hence the null checks. The renderer draws into
// the window, so it goes first.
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
        switch (event.window.event) {
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SIZE_CHANGED: redraw_ = true; break;
          default: break;
        }
        break;
      default: QueueInput(event); break;
    }
  }
  input_.BeginFrame();
}

void SdlBackend::QueueInput(const SDL_Event& event) {
  // Window points to output pixels (they differ on high-density screens).
  auto pixels = [this](float x, float y) {
    // With a window 1280 wide and an output 2560 wide, x = 100 becomes 200. A window size that is
    // not positive counts as 1, which keeps the division defined.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    glm::ivec2 out = ScreenSize();
    return glm::vec2(x * static_cast<float>(out.x) / static_cast<float>(ww > 0 ? ww : 1),
                     y * static_cast<float>(out.y) / static_cast<float>(wh > 0 ? wh : 1));
  };
  using Type = PointerEvent::Type;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches arrive as finger events; SDL's mouse copies of them are dropped.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      // The mouse is pointer 0; finger ids below start at 1, so the two never share an id.
      input_.QueuePointer(event.type == SDL_MOUSEBUTTONDOWN ? Type::Down : Type::Up,
                          pixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y)), 0);
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      input_.QueuePointer(Type::Move, pixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)), 0);
      break;
    case SDL_MOUSEWHEEL: {
      int mx = 0, my = 0;
      SDL_GetMouseState(&mx, &my);
      input_.QueueWheel({event.wheel.preciseX, event.wheel.preciseY},
                        pixels(static_cast<float>(mx), static_cast<float>(my)));
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // Finger positions are fractions of the window, so they scale by the output size directly:
      // 0.5 on an output 1280 wide is 640.
      glm::ivec2 out = ScreenSize();
      Type type = event.type == SDL_FINGERDOWN ? Type::Down : event.type == SDL_FINGERUP ? Type::Up : Type::Move;
      input_.QueuePointer(type, {event.tfinger.x * static_cast<float>(out.x), event.tfinger.y * static_cast<float>(out.y)},
                          1 + static_cast<int>(event.tfinger.fingerId & 0xffff));
      break;
    }
    case SDL_KEYDOWN:
      // Auto-repeat is dropped, so holding a key queues one press and, later, one release.
      if (!event.key.repeat) input_.QueueKey(event.key.keysym.sym, true);
      break;
    case SDL_KEYUP: input_.QueueKey(event.key.keysym.sym, false); break;
    case SDL_TEXTINPUT: input_.QueueText(event.text.text); break;
    default: break;
  }
}

// Clearing has to follow the present; the other way round it would wipe the frame just drawn.
void SdlBackend::Present() {
  SDL_RenderPresent(renderer_);
  Clear(renderer_);
}

// A null event makes SDL leave the event in its queue for the next PollEvents. Fractions of a
// millisecond are cut off: 0.25 waits up to 250 ms, while 0.0005 becomes 0 and returns at once.
bool SdlBackend::WaitForInput(double seconds) {
  const int ms = static_cast<int>(seconds * 1000.0);
  if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
  return true;
}

// Reading clears the flag, so several changes between two calls give one redraw. It starts out
// true, so the first call asks for one.
bool SdlBackend::TakeRedrawRequest() { return std::exchange(redraw_, false); }

void SdlBackend::Resize(glm::ivec2 size) {
  SDL_SetWindowSize(window_, size.x, size.y);
  redraw_ = true;
}

std::string SdlBackend::rendererName() const {
  SDL_RendererInfo info{};
  if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "none";
  return info.name;
}

glm::ivec2 SdlBackend::ScreenSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {w, h};
}

}  // namespace engine
