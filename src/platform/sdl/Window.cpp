/*
 * Opens the SDL window, settles how it is drawn on, and takes it all down again in a fixed order.
 * Open fills a Window step by step, so an early return lets the destructor undo just the steps
 * already taken. The rest of the game draws through the canvas chosen here, whichever kind it is.
 * Sizes come in points from the window and in pixels from the canvas, and the two can differ on a
 * high-DPI display.
 */
#include "platform/sdl/Window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/sdl/RendererCanvas.h"
#include "platform/sdl/WindowSurfaceCanvas.h"

namespace holdline {
namespace {

// SDL 2's video drivers that draw nowhere a person can see.
constexpr std::array<std::string_view, 3> kUnseenDrivers = {"offscreen", "dummy", "evdev"};

// Compares by content, not by pointer. A null name, which SDL gives when no driver is running,
// counts as not unseen.
bool Unseen(const char* driver) {
  return driver && std::find(kUnseenDrivers.begin(), kUnseenDrivers.end(), driver) != kUnseenDrivers.end();
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, Log& log, std::string& error) {
  // The input mapper reads touches itself; SDL's mouse events made from touches would double them.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // SDL reads this hint while its video starts, so it has to be set before SDL_InitSubSystem.
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  std::unique_ptr<Window> w{new Window()};
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open the game window: no display available (") + SDL_GetError() +
            "). Run it in a desktop session, or set DISPLAY to a running X server.";
    return nullptr;
  }
  // Set only after SDL's video has started: SDL counts starts and stops, and the destructor must
  // stop only what was started here.
  w->videoStarted_ = true;
  if (const char* driver = SDL_GetCurrentVideoDriver(); !options.unseen && Unseen(driver)) {
    // Asked for by name or fallen back to, the driver shows nothing either way.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    error = std::string("cannot open the game window: no display available (SDL's \"") + driver +
            "\" video driver shows nothing" + (asked && *asked ? ", and SDL_VIDEODRIVER asks for it" : "") +
            "). Run it in a desktop session, or set DISPLAY to a running X server; without a display, "
            "use holdline script, simulate, verify or --screenshot.";
    return nullptr;
  }

  int width = std::max(options.width, 1);
  int height = std::max(options.height, 1);
  SDL_Rect usable{};
  // With 540x960 asked for and 1280x720 usable, the height decides: 720 * 0.92 / 960 = 0.69, which
  // gives 373x662. The 1.0 keeps a large display from enlarging the window. If the bounds cannot
  // be read, the size asked for stands.
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    // Leave room for the title bar; keep the aspect so the first view has no bars.
    const float fit = std::min({1.0f, static_cast<float>(usable.w) / static_cast<float>(width),
                                static_cast<float>(usable.h) * 0.92f / static_cast<float>(height)});
    width = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * fit)));
    height = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * fit)));
  }
  w->window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!w->window_) {
    error = std::string("cannot open the game window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(w->window_.get(), 180, 320);

  const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  SDL_RendererInfo info{};
  if (!options.software)
    w->renderer_.reset(SDL_CreateRenderer(w->window_.get(), -1, SDL_RENDERER_ACCELERATED | vsync));
  // SDL's own software renderer (which a render-driver hint can still give) draws slower than ours.
  if (w->renderer_ &&
      (SDL_GetRendererInfo(w->renderer_.get(), &info) != 0 || (info.flags & SDL_RENDERER_ACCELERATED) == 0)) {
    // Leaves a reason for the log line below, which reads SDL_GetError. The renderer must then go
    // before the window's surface is asked for.
    SDL_SetError("the renderer SDL gave is not accelerated");
    w->renderer_.reset();
  }
  std::string drawing;
  if (w->renderer_) {
    w->accelerated_ = true;
    // Read back from the renderer, since asking for vsync does not mean getting it.
    w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    w->canvas_ = std::make_unique<RendererCanvas>(*w->renderer_);
    drawing = std::string("renderer ") + (info.name ? info.name : "?") + (w->vsync_ ? " with vsync" : "");
  } else {
    if (!options.software)
      log.Tagged("sdl", std::string("no accelerated renderer (") + SDL_GetError() + "), drawing in software");
    // The surface canvas's constructor fetches the surface too but reports no failure, so a
    // missing one is caught here first.
    if (!SDL_GetWindowSurface(w->window_.get())) {
      error = std::string("cannot draw into the game window: ") + SDL_GetError();
      return nullptr;
    }
    w->canvas_ = std::make_unique<WindowSurfaceCanvas>(*w->window_);
    drawing = "drawn in software";
  }
  log.Tagged("sdl",
             std::string("window ") + std::to_string(width) + "x" + std::to_string(height) + ", " + drawing);
  return w;
}

Window::~Window() {
  // The canvas draws through the renderer or the window, and the renderer belongs to the window,
  // so they go in this order. Left to the members' own destructors, they would go only after SDL's
  // video had been shut down below.
  canvas_.reset();
  renderer_.reset();
  window_.reset();
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Vec2 Window::PointSize() const {
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_.get(), &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Window::PixelSize() const {
  const SDL_Point size = canvas_->OutputSize();
  return {static_cast<float>(size.x), static_cast<float>(size.y)};
}

}  // namespace holdline
