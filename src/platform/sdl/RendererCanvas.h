// A canvas over an SDL renderer: the window's GPU renderer (or any other SDL renderer, e.g. a test's
// OpenGL one). The renderer must outlive the canvas and its textures.
#pragma once

#include <SDL.h>

#include "platform/sdl/Canvas.h"

namespace holdline {

class RendererCanvas : public Canvas {
 public:
  explicit RendererCanvas(SDL_Renderer& renderer) : renderer_(&renderer) {}

  CanvasTexturePtr MakeTexture(int width, int height, std::span<const uint32_t> argb, bool opaque,
                               bool smooth) override;
  using Canvas::MakeTexture;
  void Render(const DrawList& list) override;
  void Present() override { SDL_RenderPresent(renderer_); }
  SDL_Point OutputSize() const override;
  bool TurnsTextures() const override;
  SDL_Renderer& renderer() { return *renderer_; }

 private:
  SDL_Renderer* renderer_;
};

}  // namespace holdline
