// The game's window and the canvas it is drawn on: an accelerated SDL renderer, or, without one
// (or when asked), our software renderer drawing into the window's surface. Opening it needs a display;
// without one it fails with a message saying so, and the caller exits with a non-zero status. SDL's video
// drivers that show nothing (offscreen, which SDL falls back to without a display, dummy and evdev) count as
// no display: a game nobody can see would run until killed.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/sdl/Canvas.h"
#include "platform/sdl/SdlHandles.h"

namespace holdline {

struct WindowOptions {
  std::string title = "Holdline";
  int width = 540;  // in screen points; shrunk to fit the display, aspect kept
  int height = 960;
  bool vsync = true;
  bool software = false;  // skip the accelerated renderer
  // Accept a video driver that shows nothing: for tests, which drive the window themselves.
  bool unseen = false;
};

class Window {
 public:
  // Starts SDL's video, opens a resizable, high-DPI aware window and an accelerated renderer
  // (our software renderer on the window's surface where there is none). Null, with `error` set, when it
  // cannot, or when the video driver shows nothing and `options.unseen` is not set.
  static std::unique_ptr<Window> Open(const WindowOptions& options, Log& log, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window& handle() { return *window_; }
  // What the game is drawn on; Present shows it.
  Canvas& canvas() { return *canvas_; }
  // True when the canvas is a hardware accelerated renderer.
  bool accelerated() const { return accelerated_; }
  bool vsync() const { return vsync_; }
  // The window's size in points (mouse coordinates) and its drawable size in pixels.
  Vec2 PointSize() const;
  Vec2 PixelSize() const;

 private:
  Window() = default;
  WindowPtr window_;
  RendererPtr renderer_;  // null on the software path; declared after the window: destroyed first
  std::unique_ptr<Canvas> canvas_;
  bool accelerated_ = false;
  bool vsync_ = false;
  bool videoStarted_ = false;
};

}  // namespace holdline
