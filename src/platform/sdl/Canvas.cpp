/*
 * Repacks a surface's pixels as ARGB8888 and hands them to the virtual MakeTexture each canvas
 * implements.
 */
#include "platform/sdl/Canvas.h"

#include <vector>

namespace holdline {

CanvasTexturePtr Canvas::MakeTexture(SDL_Surface& surface, bool smooth) {
  if (surface.w <= 0 || surface.h <= 0) {
    SDL_SetError("empty surface");
    return nullptr;
  }
  std::vector<uint32_t> pixels(static_cast<size_t>(surface.w) * static_cast<size_t>(surface.h));
  // The source pitch may include padding; the target rows have none, so 3 pixels take 12 bytes.
  if (SDL_ConvertPixels(surface.w, surface.h, surface.format->format, surface.pixels, surface.pitch,
                        SDL_PIXELFORMAT_ARGB8888, pixels.data(), surface.w * 4) != 0)
    return nullptr;
  return MakeTexture(surface.w, surface.h, pixels, false, smooth);
}

}  // namespace holdline
