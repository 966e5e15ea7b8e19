// Where a draw list is run: the window's GPU renderer, or our own software renderer over a memory
// surface (screenshots, tests, a window without a usable GPU). The scene drawer makes its
// textures through the canvas it draws on and never learns which kind it is.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>

namespace holdline {

class DrawList;

// A texture made by a canvas, drawn by that canvas only.
class CanvasTexture {
 public:
  virtual ~CanvasTexture() = default;
  int width() const { return width_; }
  int height() const { return height_; }

 protected:
  CanvasTexture(int width, int height) : width_(width), height_(height) {}

 private:
  int width_;
  int height_;
};
using CanvasTexturePtr = std::unique_ptr<CanvasTexture>;

class Canvas {
 public:
  virtual ~Canvas() = default;

  // A texture of `argb` (width x height straight-alpha ARGB8888 pixels, row after row). `opaque`:
  // every pixel is, so it is copied rather than blended; `smooth`: scaled with linear filtering,
  // else nearest. Null, with the reason in SDL_GetError, when it cannot be made.
  virtual CanvasTexturePtr MakeTexture(int width, int height, std::span<const uint32_t> argb, bool opaque,
                                       bool smooth) = 0;
  // A blended texture of a surface of any pixel format.
  CanvasTexturePtr MakeTexture(SDL_Surface& surface, bool smooth);
  // Runs the list over the whole output (see DrawList::Render).
  virtual void Render(const DrawList& list) = 0;
  // Shows what was rendered (a window's canvas); nothing for a memory canvas.
  virtual void Present() {}
  // The output's size in pixels.
  virtual SDL_Point OutputSize() const = 0;
  // True when turning a texture as it is copied costs next to nothing (a GPU).
  virtual bool TurnsTextures() const = 0;
};

}  // namespace holdline
