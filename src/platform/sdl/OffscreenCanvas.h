// Our software renderer drawing into a memory surface: screenshots, tests and the drawing
// benchmark, no display needed.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/sdl/PixelCanvas.h"
#include "platform/sdl/SdlHandles.h"

namespace holdline {

class OffscreenCanvas {
 public:
  struct Rgba {
    Uint8 r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(Rgba, Rgba) = default;
  };

  // A canvas of this many pixels; null, with `error` set, when SDL cannot make one.
  static std::unique_ptr<OffscreenCanvas> Create(int width, int height, std::string& error);

  Canvas& canvas() { return canvas_; }
  SDL_Surface& surface() { return *surface_; }
  int width() const { return surface_->w; }
  int height() const { return surface_->h; }
  // The pixel at a column and a row counted from the top; zero outside the canvas.
  Rgba Pixel(int x, int row) const;
  // Writes the canvas as a PNG, all of it or nothing (see WriteFileAtomically); false, with
  // `error` set, on failure.
  bool SavePng(const std::string& path, std::string& error) const;

 private:
  OffscreenCanvas() = default;
  SurfacePtr surface_;
  PixelCanvas canvas_;
};

}  // namespace holdline
