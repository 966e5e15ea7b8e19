/*
 * Render fetches the window's surface and has the pixel canvas draw into it, directly or by way of
 * a staging surface, and Present then shows the result.
 */
#include "platform/sdl/WindowSurfaceCanvas.h"

namespace holdline {

void WindowSurfaceCanvas::Render(const DrawList& list) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  if (pixels_.DrawsInto(surface->format->format)) {
    pixels_.SetTarget(surface);
    pixels_.Render(list);
    return;
  }
  // Kept between frames and replaced when the window's size changes. After a failed creation it is
  // null, so the next frame tries again.
  if (!staging_ || staging_->w != surface->w || staging_->h != surface->h) {
    // In the canvas's own order, which its textures are in.
    const Uint32 format =
        pixels_.DrawsInto(SDL_PIXELFORMAT_ARGB8888) ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_ABGR8888;
    staging_.reset(SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, format));
    if (!staging_) return;
    // Makes the blit below overwrite the window's pixels instead of blending over the previous
    // frame.
    SDL_SetSurfaceBlendMode(staging_.get(), SDL_BLENDMODE_NONE);
  }
  pixels_.SetTarget(staging_.get());
  pixels_.Render(list);
  SDL_BlitSurface(staging_.get(), nullptr, surface, nullptr);
}

void WindowSurfaceCanvas::Present() {
  SDL_UpdateWindowSurface(window_);
}

SDL_Point WindowSurfaceCanvas::OutputSize() const {
  const SDL_Surface* surface = SDL_GetWindowSurface(window_);
  return surface ? SDL_Point{surface->w, surface->h} : SDL_Point{0, 0};
}

}  // namespace holdline
