#include "platform/sdl/OffscreenCanvas.h"

#include <SDL_image.h>

#include "platform/Format.h"

namespace holdline {

std::unique_ptr<OffscreenCanvas> OffscreenCanvas::Create(int width, int height, std::string& error) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    error = "bad canvas size " + std::to_string(width) + "x" + std::to_string(height);
    return nullptr;
  }
  std::unique_ptr<OffscreenCanvas> canvas{new OffscreenCanvas()};
  canvas->surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!canvas->surface_) {
    error = std::string("cannot make a canvas surface: ") + SDL_GetError();
    return nullptr;
  }
  canvas->renderer_.reset(SDL_CreateSoftwareRenderer(canvas->surface_.get()));
  if (!canvas->renderer_) {
    error = std::string("cannot make a software renderer: ") + SDL_GetError();
    return nullptr;
  }
  return canvas;
}

OffscreenCanvas::Rgba OffscreenCanvas::Pixel(int x, int row) const {
  SDL_RenderFlush(renderer_.get());
  SDL_Surface& s = *surface_;
  if (x < 0 || row < 0 || x >= s.w || row >= s.h) return {};
  if (SDL_MUSTLOCK(&s) && SDL_LockSurface(&s) != 0) return {};
  const auto* line = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + row * s.pitch);
  Rgba p;
  SDL_GetRGBA(line[x], s.format, &p.r, &p.g, &p.b, &p.a);
  if (SDL_MUSTLOCK(&s)) SDL_UnlockSurface(&s);
  return p;
}

bool OffscreenCanvas::SavePng(const std::string& path, std::string& error) const {
  SDL_RenderFlush(renderer_.get());
  if (IMG_SavePNG(surface_.get(), path.c_str()) != 0) {
    error = "cannot write " + Excerpt(path) + ": " + IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace holdline
