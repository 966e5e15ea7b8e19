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
#pragma once

#include <SDL.h>

#include <vector>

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

  // Draws into `target` (may be null: draws nothing until SetTarget), which must outlive its use.
  // The canvas keeps the channel order of the target it is made with (ARGB without one).
  explicit PixelCanvas(SDL_Surface* target = nullptr);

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
  // The rectangle the first drawing command of `after` will overwrite whatever is under it
  // (empty for one that blends); `clip` is the clip in force before it.
  static SDL_Rect NextOverwrite(std::span<const DrawList::Command> after, SDL_Rect clip,
                                const SDL_Rect& area);
  // Fills the command's rectangle but for the part in `skipped`.
  void Fill(const Target& target, const DrawList::Command& c, const SDL_Rect& clip,
            const SDL_Rect& skipped) const;
  void Copy(const Target& target, const DrawList::Command& c, const SDL_Rect& clip);
  void CopyScaled(const Target& target, const DrawList::Command& c, const SDL_Rect& dst,
                  const SDL_Rect& source, const SDL_Rect& clip);
  void CopyTurned(const Target& target, const DrawList::Command& c, const SDL_Rect& source,
                  const SDL_Rect& clip);

  // Red in the low byte, blue in the third (ABGR, XBGR).
  static bool RedLow(Uint32 format);
  // Straight ARGB in the canvas's order.
  uint32_t Ordered(uint32_t argb) const;
  // The premultiplied tint of a command's colour, in the canvas's order.
  uint32_t TintOf(SDL_Color color) const;

  bool redLow_ = false;
  SDL_Surface* target_ = nullptr;
  // Scratch rows of the scaled and turned copies.
  std::vector<Tap> columns_;
  struct Resampled {
    int row = -1;
    std::vector<uint32_t> pixels;
  };
  Resampled resampled_[2];
  std::vector<uint32_t> mixed_;
};

}  // namespace holdline
