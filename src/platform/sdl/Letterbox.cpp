/*
 * Computes the centred fit and converts points both ways, flipping y between the two coordinate
 * systems.
 */
#include "platform/sdl/Letterbox.h"

#include <algorithm>

namespace holdline {

Letterbox Letterbox::Fit(Vec2 logical, int outputWidth, int outputHeight) {
  Letterbox box;
  box.logical = logical;
  if (logical.x <= 0.0f || logical.y <= 0.0f || outputWidth <= 0 || outputHeight <= 0) {
    box.scale = 0.0f;
    return box;
  }
  const float w = static_cast<float>(outputWidth);
  const float h = static_cast<float>(outputHeight);
  box.scale = std::min(w / logical.x, h / logical.y);
  // For 540x960 in 1920x1080 the scale is min(3.56, 1.125) = 1.125, the picture is 607.5 wide, and
  // the origin is (656.25, 0).
  box.origin = {(w - logical.x * box.scale) * 0.5f, (h - logical.y * box.scale) * 0.5f};
  return box;
}

Vec2 Letterbox::ToOutput(Vec2 p) const {
  return {origin.x + p.x * scale, origin.y + (logical.y - p.y) * scale};
}

Vec2 Letterbox::ToLogical(Vec2 p) const {
  if (scale <= 0.0f) return {};
  return {(p.x - origin.x) / scale, logical.y - (p.y - origin.y) / scale};
}

}  // namespace holdline
