// A window drawn by our software renderer: into the window's own surface, shown by Present. For
// a window without a usable GPU renderer (a window cannot have both a renderer and a surface, so
// the window chooses one when it opens). A resized window gets a new surface, so it is fetched
// again for every frame; a surface of another pixel format is drawn through one of ours.
#pragma once

#include <SDL.h>

#include "platform/sdl/PixelCanvas.h"
#include "platform/sdl/SdlHandles.h"

namespace holdline {

class WindowSurfaceCanvas : public Canvas {
 public:
  // The window must outlive the canvas.
  // Its textures are made in the order of the window's surface when it can draw into that.
  explicit WindowSurfaceCanvas(SDL_Window& window)
      : window_(&window), pixels_(SDL_GetWindowSurface(&window)) {}

  CanvasTexturePtr MakeTexture(int width, int height, std::span<const uint32_t> argb, bool opaque,
                               bool smooth) override {
    return pixels_.MakeTexture(width, height, argb, opaque, smooth);
  }
  using Canvas::MakeTexture;
  void Render(const DrawList& list) override;
  void Present() override;
  SDL_Point OutputSize() const override;
  bool TurnsTextures() const override { return false; }

 private:
  SDL_Window* window_;
  PixelCanvas pixels_;
  SurfacePtr staging_;  // for a window surface PixelCanvas cannot draw into
};

}  // namespace holdline
