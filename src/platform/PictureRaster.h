// Rasterises a Picture into straight-alpha ARGB pixels (0xAARRGGBB, rows from the top): each
// layer's coverage comes from its shape's signed distance at the pixel's centre, fading over one
// pixel (or its soft edge), and layers are painted over one another in order.
#pragma once

#include <cstdint>
#include <span>

#include "platform/Math.h"
#include "platform/Picture.h"

namespace holdline {

struct PicturePlacement {
  int width = 0;  // pixels of the block written
  int height = 0;
  // Picture units per pixel across and down, and the picture point at the block's upper left
  // corner (y grows up in the picture, down in the block). The picture is shown turned by `turn`
  // degrees counter-clockwise about its point `pivot`.
  float unitsPerPixel = 1.0f;
  float unitsPerPixelY = 1.0f;
  Vec2 origin{};
  float turn = 0.0f;
  Vec2 pivot{};
};

// The placement that fits the whole picture into width x height pixels, unturned.
PicturePlacement FitPicture(const Picture& picture, int width, int height);
// The placement of the picture drawn `width` x `height` pixels, turned by `turn` degrees
// counter-clockwise about its point `pivot` (0..1 of its box): the block is the turned picture's
// bounding box, and `pivotAt` receives where the pivot falls in it, in pixels from the upper left.
PicturePlacement TurnedPicture(const Picture& picture, float width, float height, Vec2 pivot, float turn,
                               Vec2& pivotAt);

// Writes the picture, tinted (multiplied) by `tint`, into `out` (width x height pixels, row after
// row); returns whether every pixel came out opaque.
bool RasterisePicture(const Picture& picture, const PicturePlacement& at, std::span<uint32_t> out,
                      Color tint = Color::White());

}  // namespace holdline
