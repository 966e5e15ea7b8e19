// Our software renderer: runs a draw list into a 32-bit memory surface: ARGB8888 or XRGB8888, or
// the same with red and blue swapped (ABGR8888, XBGR8888: the byte order of a browser's canvas).
// Its textures are kept in the order of its target, so no frame converts a pixel.
//
// Textures are kept premultiplied. A copy at its own size on whole pixels (most of a frame: the
// picture cache rasterises at the drawn size, already turned) goes straight to the blending row
// kernels; a scaled, turned or flipped copy maps each output pixel back into the texture (nearest
// or linear, as the texture asks), one row at a time, and blends that row the same way. Rectangles
// are placed on whole pixels as SDL's software renderer places them (truncated), so a frame looks
// as it did when SDL drew it.
//
// A frame is drawn in horizontal bands on a few threads. Every band runs the whole list in order,
// clipped to its rows, so each pixel sees the same commands in the same order as in one pass and
// the result is the same to the bit; and a band's rows stay in one core's cache while the list's
// commands are laid over them, where the drawing is bound by memory traffic.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/sdl/BandedRenderer.h"
#include "platform/sdl/Canvas.h"
#include "platform/sdl/DrawList.h"

namespace holdline {

class PixelCanvas : public Canvas {
 public:
  // Where one output column (or row) of a scaled copy samples its source: two texels and the
  // second's weight of 256.
  struct Tap {
    int first;
    int second;
    uint32_t weight;
  };

  // The rows of a band; a target shorter than two bands is drawn in one pass on the caller.
  static constexpr int kBandRows = 64;

  // Draws into `target` (may be null: draws nothing until SetTarget), which must outlive its use.
  // The canvas keeps the channel order of the target it is made with (ARGB without one).
  // `workers` threads draw a frame (counting the caller; 0: as many as suits the machine, 1: one
  // pass on the caller).
  explicit PixelCanvas(SDL_Surface* target = nullptr, int workers = 0);

  // Draws into another surface from now on (a resized window's new one). False, and no target,
  // for a surface Drawable refuses or whose red and blue lie the other way from the canvas's.
  bool SetTarget(SDL_Surface* target);
  // Whether a surface of this format can be a target of some canvas.
  static bool Drawable(Uint32 format);
  // Whether this canvas can draw into a surface of this format.
  bool DrawsInto(Uint32 format) const { return Drawable(format) && RedLow(format) == redLow_; }

  CanvasTexturePtr MakeTexture(int width, int height, std::span<const uint32_t> argb, bool opaque,
                               bool smooth) override;
  using Canvas::MakeTexture;
  void Render(const DrawList& list) override;
  SDL_Point OutputSize() const override;
  bool TurnsTextures() const override { return false; }

 private:
  struct Target {
    uint32_t* pixels;
    int pitch;  // in pixels
    uint32_t* Row(int y) const { return pixels + static_cast<ptrdiff_t>(y) * pitch; }
  };
  // The scratch rows of the scaled and turned copies: each worker has its own.
  struct Resampled {
    int row = -1;
    std::vector<uint32_t> pixels;
  };
  struct Scratch {
    std::vector<Tap> columns;
    Resampled resampled[2];
    std::vector<uint32_t> mixed;
  };

  // Runs the whole list over the rows of `band` only, clearing them to black first unless
  // `covered` (the list fills the whole output: asked once a frame, not once a band).
  void RenderBand(const Target& target, const DrawList& list, bool covered, const SDL_Rect& band,
                  Scratch& scratch) const;
  // The rectangle the first drawing command of `after` will overwrite whatever is under it
  // (empty for one that blends); `clip` is the clip in force before it.
  static SDL_Rect NextOverwrite(std::span<const DrawList::Command> after, SDL_Rect clip,
                                const SDL_Rect& area);
  // Fills the command's rectangle but for the part in `skipped`.
  void Fill(const Target& target, const DrawList::Command& c, const SDL_Rect& clip,
            const SDL_Rect& skipped) const;
  void Copy(const Target& target, const DrawList::Command& c, const SDL_Rect& clip, Scratch& scratch) const;
  void CopyScaled(const Target& target, const DrawList::Command& c, const SDL_Rect& dst,
                  const SDL_Rect& source, const SDL_Rect& clip, Scratch& scratch) const;
  void CopyTurned(const Target& target, const DrawList::Command& c, const SDL_Rect& source,
                  const SDL_Rect& clip, Scratch& scratch) const;

  // Red in the low byte, blue in the third (ABGR, XBGR).
  static bool RedLow(Uint32 format);
  // Straight ARGB in the canvas's order.
  uint32_t Ordered(uint32_t argb) const;
  // The premultiplied tint of a command's colour, in the canvas's order.
  uint32_t TintOf(SDL_Color color) const;

  bool redLow_ = false;
  SDL_Surface* target_ = nullptr;
  std::vector<Scratch> scratch_;  // one a worker
  BandedRenderer bands_;          // last: its threads stop before the rest goes
};

}  // namespace holdline
