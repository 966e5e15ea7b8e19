/*
 * Pixels and world units convert by view height alone, one factor for both axes, so the two
 * conversions undo each other.
 */
#include "platform/Camera.h"

#include <cmath>

namespace holdline {

Vec2 LogicalScreen(Vec2 output) {
  constexpr Vec2 kPortrait{540.0f, 960.0f};
  // Cross-multiplied, so only the last line divides, and there the width is above zero: 1080 x
  // 2400 gives 540 x 1200.
  if (output.x <= 0.0f || output.y * kPortrait.x <= output.x * kPortrait.y) return kPortrait;
  return {kPortrait.x, std::round(kPortrait.x * output.y / output.x)};
}

Vec2 Camera::ScreenToWorld(Vec2 centre, Vec2 p) const {
  const float unitsPerPixel = 2.0f * orthographicSize / screen.y;
  return {centre.x + (p.x - screen.x * 0.5f) * unitsPerPixel,
          centre.y + (p.y - screen.y * 0.5f) * unitsPerPixel};
}

Vec2 Camera::WorldToScreen(Vec2 centre, Vec2 w) const {
  const float pixelsPerUnit = screen.y / (2.0f * orthographicSize);
  return {screen.x * 0.5f + (w.x - centre.x) * pixelsPerUnit,
          screen.y * 0.5f + (w.y - centre.y) * pixelsPerUnit};
}

}  // namespace holdline
