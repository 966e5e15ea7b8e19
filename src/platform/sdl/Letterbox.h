// Fits the logical screen (origin lower left, y up) into an output of pixels (origin upper left,
// y down): as large as it fits with its aspect kept, centred, the rest left as bars.
#pragma once

#include "platform/Math.h"

namespace holdline {

struct Letterbox {
  Vec2 logical{540.0f, 960.0f};  // logical screen size
  float scale = 1.0f;            // output pixels per logical pixel
  Vec2 origin{};                 // output pixel of the logical screen's upper left corner

  // The letterbox of `logical` in an output of this many pixels (a zero output gives scale 0).
  static Letterbox Fit(Vec2 logical, int outputWidth, int outputHeight);
  // Output pixel of a logical point.
  Vec2 ToOutput(Vec2 logicalPoint) const;
  // Logical point of an output pixel (outside the logical screen for a point on a bar).
  Vec2 ToLogical(Vec2 outputPoint) const;
  // Size of the logical screen in output pixels.
  Vec2 OutputSize() const { return logical * scale; }
};

}  // namespace holdline
